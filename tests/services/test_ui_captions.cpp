// Captions and hints of the standard buttons in both languages.
#include "ui_captions.h"

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

// Each language runs through every caption setter with fresh widgets, so captions or tooltips left
// by one language cannot make the other's checks pass.
TEST(UiCaptions, StandardButtonsInBothLanguages)
{
    // One row per language: the plain fields hold the expected button texts as UTF-8, and the
    // fields ending in Hint hold the expected tooltips.
    struct Case {
        bool engl;
        const char *run, *back, *backHint, *ok, *okHint, *help, *next, *mol, *molHint, *top, *bottom;
    };
    const Case cases[] = {
        {true, "&Run", "<< &back", " Cancel ", "OK", " Set values and return ", " Online Help [F1] ", "&next >>",
         "mol", " Concentrations in mmol/L ", "To Top", "To Bottom"},
        {false, "&Start", "<< &zurück", " Abbrechen ", "OK", " Übernehmen und zurück ", " Online-Hilfe [F1] ",
         "&weiter >>", "Mol", " Umschalten auf mmol/L ", "nach oben", "nach unten"},
    };
    for (const Case& c : cases) {
        QPushButton back, run, ok, help, next, back2, top, bottom;
        QCheckBox mol;
        SetCaptionsRunBack(c.engl, &back, &run);
        EXPECT_EQ(run.text(), QString::fromUtf8(c.run));
        // SetCaptionsRunBack gives only the back button a tooltip, so run must stay without one.
        EXPECT_EQ(run.toolTip(), QString());
        EXPECT_EQ(back.text(), QString::fromUtf8(c.back));
        EXPECT_EQ(back.toolTip(), QString::fromUtf8(c.backHint));
        // Clearing the tooltip first shows that SetCaptionsBackOk sets the back hint itself,
        // rather than the check passing on the hint left by SetCaptionsRunBack.
        back.setToolTip({});
        SetCaptionsBackOk(c.engl, &back, &ok);
        EXPECT_EQ(back.toolTip(), QString::fromUtf8(c.backHint));
        EXPECT_EQ(ok.text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(ok.toolTip(), QString::fromUtf8(c.okHint));
        // The preset "?" shows that SetHintHelp changes only the tooltip and keeps the visible
        // text.
        help.setText("?");
        SetHintHelp(c.engl, &help);
        EXPECT_EQ(help.text(), QString("?"));
        EXPECT_EQ(help.toolTip(), QString::fromUtf8(c.help));
        SetCaptionsNextBack(c.engl, nullptr, &back2); // a missing next button still sets back
        EXPECT_EQ(back2.text(), QString::fromUtf8(c.back));
        // This is the mirror case: a null back button must not stop the next button from getting
        // its caption.
        SetCaptionsNextBack(c.engl, &next, nullptr);
        EXPECT_EQ(next.text(), QString::fromUtf8(c.next));
        SetCaptionMolToggle(c.engl, &mol);
        EXPECT_EQ(mol.text(), QString::fromUtf8(c.mol));
        EXPECT_EQ(mol.toolTip(), QString::fromUtf8(c.molHint));
        // The bool picks the caption, true for the top one and false for the bottom one; the null
        // call must simply do nothing.
        SetCaptionTopBottom(&top, c.engl, true);
        SetCaptionTopBottom(&bottom, c.engl, false);
        SetCaptionTopBottom(nullptr, c.engl, false);
        EXPECT_EQ(top.text(), QString::fromUtf8(c.top));
        EXPECT_EQ(bottom.text(), QString::fromUtf8(c.bottom));
    }
}

TEST(UiCaptions, RedoxHintNamesTheReagentWithoutCutting)
{
    // The spacing is part of the expected hint: two blanks before the line break in English and
    // one in German.
    EXPECT_EQ(HintRedoxFix(true, "O2"), QString(" Forces the system to attain the given redox potential  \n"
                                                " (i.e. the pe keeps constant due to O2 exchange) "));
    EXPECT_EQ(HintRedoxFix(false, "O2"), QString(" Erzwingt ein vorgegebenes Redoxpotenzial \n"
                                                 " ( durch pe-Fixierung mittels O2-Austausch ) "));
    // A name of 120 characters must appear whole in the hint, followed by " exchange) ".
    const QString longName(120, QChar('X'));
    EXPECT_TRUE(HintRedoxFix(true, longName).contains(longName + " exchange) "));
}

// Qt's own file dialog and message box in German: the labels of the dialog and the buttons of
// the replace question are those of Qt's German catalogue, and English again afterwards.
TEST(UiCaptions, QtDialogsSpeakTheProgramsLanguage)
{
    // ASSERT ends the test here, because every German check below depends on the catalogue being
    // installed.
    ASSERT_TRUE(InstallQtTranslations(false)) << "Qt's German catalogue (qt6-translations-l10n) is missing";
    // Each call builds a new dialog, so its labels reflect the translation installed at that
    // moment.
    auto labels = [] {
        QFileDialog dialog;
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        QStringList texts;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            texts << l->text();
        return texts;
    };
    const QStringList german = labels();
    // On failure, all label texts are printed joined by '|'.
    EXPECT_TRUE(german.contains(QStringLiteral("Suchen in:"))) << german.join(QLatin1Char('|')).toStdString();
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    // Switching back to English must also succeed, and a dialog built afterwards must show the
    // English label.
    EXPECT_TRUE(InstallQtTranslations(true));
    EXPECT_TRUE(labels().contains(QStringLiteral("Look in:")));
}
