/*
 * Sets the texts and tool tips of buttons in English or German, chosen by a flag on each call, and
 * switches Qt's own German catalogue on or off. Each public setter goes through two helpers that
 * skip a null button, so a window may pass controls it lacks. The back caption and the cancel hint
 * are shared, so these buttons read alike in every window. InstallQtTranslations keeps one
 * translator in a static for the whole run.
 */
#include "ui_captions.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

void Set(QAbstractButton* button, const QString& caption)
{
    if (button)
        button->setText(caption);
}

void Hint(QAbstractButton* button, const QString& hint)
{
    if (button)
        button->setToolTip(hint);
}

QString Back(bool engl)
{
    return engl ? QStringLiteral("<< &back") : QStringLiteral("<< &zurück");
}

QString CancelHint(bool engl)
{
    return engl ? QStringLiteral(" Cancel ") : QStringLiteral(" Abbrechen ");
}

} // namespace

void SetCaptionsRunBack(bool engl, QAbstractButton* back, QAbstractButton* run)
{
    Set(run, engl ? QStringLiteral("&Run") : QStringLiteral("&Start"));
    Set(back, Back(engl));
    Hint(back, CancelHint(engl));
}

void SetCaptionsBackOk(bool engl, QAbstractButton* back, QAbstractButton* ok)
{
    Set(back, Back(engl));
    Hint(back, CancelHint(engl));
    Set(ok, QStringLiteral("OK"));
    Hint(ok, engl ? QStringLiteral(" Set values and return ") : QStringLiteral(" Übernehmen und zurück "));
}

void SetHintHelp(bool engl, QAbstractButton* help)
{
    Hint(help, engl ? QStringLiteral(" Online Help [F1] ") : QStringLiteral(" Online-Hilfe [F1] "));
}

void SetCaptionsNextBack(bool engl, QAbstractButton* next, QAbstractButton* back)
{
    Set(next, engl ? QStringLiteral("&next >>") : QStringLiteral("&weiter >>"));
    Set(back, Back(engl));
}

void SetCaptionTopBottom(QAbstractButton* control, bool engl, bool up)
{
    static const QString captions[4] = {QStringLiteral("nach unten"), QStringLiteral("nach oben"),
                                        QStringLiteral("To Bottom"), QStringLiteral("To Top")};
    // The index is 2 for English plus 1 for up: German down is 0, German up 1, English down 2 and
    // English up 3. For example, engl true and up false pick "To Bottom".
    Set(control, captions[2 * (engl ? 1 : 0) + (up ? 1 : 0)]);
}

void SetCaptionMolToggle(bool engl, QAbstractButton* toggle)
{
    Set(toggle, engl ? QStringLiteral("mol") : QStringLiteral("Mol"));
    Hint(toggle, engl ? QStringLiteral(" Concentrations in mmol/L ") : QStringLiteral(" Umschalten auf mmol/L "));
}

QString HintRedoxFix(bool engl, const QString& species)
{
    return engl ? QStringLiteral(" Forces the system to attain the given redox potential  \n"
                                 " (i.e. the pe keeps constant due to %1 exchange) ")
                      .arg(species)
                : QStringLiteral(" Erzwingt ein vorgegebenes Redoxpotenzial \n"
                                 " ( durch pe-Fixierung mittels %1-Austausch ) ")
                      .arg(species);
}

QString Tr(bool engl, const char* english, const char* german)
{
    return engl ? QString::fromUtf8(english) : QString::fromUtf8(german);
}

bool InstallQtTranslations(bool engl)
{
    // Created on the first German call and then kept. It is parented to the application object, so
    // it is deleted with it.
    static QTranslator* german = nullptr;
    if (engl) {
        // Switching to English only removes the catalogue; the loaded translator stays for a later
        // switch back to German.
        if (german)
            QCoreApplication::removeTranslator(german);
        return true;
    }
    if (!german) {
        german = new QTranslator(QCoreApplication::instance());
        // A failed load deletes the translator and resets the pointer, so the next German call
        // tries the load again.
        if (!german->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            delete german;
            german = nullptr;
            return false;
        }
    }
    QCoreApplication::installTranslator(german);
    return true;
}
