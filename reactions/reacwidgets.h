// What the reaction dialogs build alike: their plain controls, the choice of a stored chemical in
// a list and a number read from a box.
#pragma once
#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

QComboBox* MakeCombo(QWidget* parent, const QString& name, int x, int y, int w, bool editable);
QCheckBox* MakeCheck(QWidget* parent, const QString& name, int x, int y, int w);
QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w);

// The number in a box's text in the user's format; 0 for a text that is no number.
double FieldNumber(const QComboBox* box);

// Selects a stored chemical in a list as the dialogs do: a name that the reactant or phase table
// knows (after its "org_" or "Mineral_" prefix) is searched in the list; otherwise, or when the
// list lacks it, item 0 is selected. Raises no change signal.
void SelectStoredChemical(QComboBox* list, const std::string& name);
