// nerix: water chemistry.
#include "par.h"
#include "startup.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>

namespace {
// The last net under every event handler: an exception that a handler lets out is shown and the
// program goes on, instead of ending in the middle of the user's work.
class NerixApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            Report(QString::fromLocal8Bit(e.what()));
        } catch (...) {
            Report(QString());
        }
        return false;
    }

private:
    static void Report(const QString& detail)
    {
        const double engl = PAR::ParFile().empty() ? 1 : PAR::ReadKeyVal(PAR::ParFile(), "ENGL", 1);
        const QString text = engl != 0 ? QStringLiteral("An unexpected error occurred.")
                                       : QStringLiteral("Ein unerwarteter Fehler ist aufgetreten.");
        QMessageBox::critical(nullptr, QStringLiteral("nerix"),
                              text + (detail.isEmpty() ? QString() : QStringLiteral("\n\n") + detail));
    }
};
} // namespace

int main(int argc, char** argv)
{
    NerixApplication app(argc, argv);
    return RunProgram();
}
