// Captions and hints of the standard buttons and of a few common controls, in English (engl
// true) or German. Hints (tool tips) carry one leading and one trailing blank. A null control is
// skipped.
#pragma once
#include <QString>

class QAbstractButton;

// The English or the German text (both UTF-8), as engl chooses.
QString Tr(bool engl, const char* english, const char* german);

void SetCaptionsRunBack(bool engl, QAbstractButton* back, QAbstractButton* run);
void SetCaptionsBackOk(bool engl, QAbstractButton* back, QAbstractButton* ok);
void SetHintHelp(bool engl, QAbstractButton* help);
void SetCaptionsNextBack(bool engl, QAbstractButton* next, QAbstractButton* back);
void SetCaptionTopBottom(QAbstractButton* control, bool engl, bool up);
void SetCaptionMolToggle(bool engl, QAbstractButton* toggle);

// The texts of Qt's own dialogs and buttons (the file dialogs' "Look in", "File name", the replace
// question, Yes and No) in the program's language: German loads Qt's German catalogue when the
// system has it; English removes it. True when the texts are those of the language.
bool InstallQtTranslations(bool engl);

// Hint of the fixed redox potential, with the reagent that fixes the pe (for example "O2").
QString HintRedoxFix(bool engl, const QString& species);
