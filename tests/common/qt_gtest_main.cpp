// Test main for window and service tests: one QApplication under the offscreen platform.
#include "ui_modal.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <clocale>

namespace {

// Whether a dialog that no test answered was closed during the test that runs.
bool UnansweredInThisTest = false;

class UnansweredReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { UnansweredInThisTest = false; }
};

QString DialogText(const QDialog& dialog)
{
    QString text = QString::fromLatin1(dialog.metaObject()->className()) + QStringLiteral(" \"") +
                   dialog.windowTitle() + QLatin1Char('"');
    if (const auto* box = qobject_cast<const QMessageBox*>(&dialog))
        text += QStringLiteral(": ") + box->text();
    return text;
}

// A modal dialog that the test installed no answer for would wait for a click that never comes (the
// offscreen platform has no user): it runs as in the program, and when it is still open after a
// while the test fails, naming what the dialog says, and the dialog is closed as by Esc. A window
// that ends by itself (a series that runs to its end) is not disturbed.
int RunUnanswered(QDialog& dialog)
{
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, &dialog, [&dialog] {
        if (!dialog.isVisible())
            return;
        UnansweredInThisTest = true;
        ADD_FAILURE() << "a modal dialog waited for an answer that the test does not give: "
                      << DialogText(dialog).toStdString();
        dialog.reject();
    });
    // The first such dialog of a test waits long enough for a busy machine; the next ones of the
    // same test are closed at once.
    watchdog.start(UnansweredInThisTest ? 100 : 60000);
    return dialog.exec();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The numbers that the windows show follow the user's number settings (QLocale()). The tests
    // assert them as the C locale writes them ("0.5"), whatever locale the program is started under,
    // and read figures with the C library's numbers (std::stod), which QApplication has just set to
    // the start's locale: both go back to C. A test of a German desktop ("0,5") or of nerix's files
    // under a German C library sets that locale itself (ScopedLocale, QLocale::setDefault).
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new UnansweredReset);
    SetModalRunner(RunUnanswered);
    return RUN_ALL_TESTS();
}
