/*
 * Creates plain child controls with a name and a fixed geometry, reads a number from a combo box's
 * text, and selects a stored chemical in a list without raising change signals.
 */
#include "reacwidgets.h"

#include "chemserv.h"
#include "numcheck.h"
#include "qcp1252.h"
#include "sdata.h"
#include "sol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

QComboBox* MakeCombo(QWidget* parent, const QString& name, int x, int y, int w, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, 24);
    box->setEditable(editable);
    // NoInsert stops an editable box from adding the typed text as a new item when Enter is
    // pressed.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(16);
    return box;
}

QCheckBox* MakeCheck(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, 22);
    return box;
}

QLabel* MakeLabel(QWidget* parent, const QString& name, int x, int y, int w)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(x, y, w, 20);
    return label;
}

double FieldNumber(const QComboBox* box)
{
    double v = 0;
    // The text is trimmed so that blanks around a number do not make the parse fail.
    return LocaleToDouble(box->currentText().trimmed(), v) ? v : 0;
}

void SelectStoredChemical(QComboBox* list, const std::string& name)
{
    std::string plain = name;
    // The prefix is dropped for the table lookup only: the list is searched with the full stored
    // name.
    if (plain.find(OrgPrefix) != std::string::npos)
        plain = plain.substr(4);
    else if (plain.find(MineralPrefix) != std::string::npos)
        plain = plain.substr(8);
    // The default SOL object serves only for its name lookup in the reactant and phase tables.
    const SOL empty;
    const bool known = empty.HasName(PART_REA, plain) || empty.HasName(PART_PHS, plain);
    const int i = known ? list->findText(QFromCp1252(name)) : -1;
    // The blocker lasts until the function returns, so setCurrentIndex emits no signals.
    const QSignalBlocker block(list);
    list->setCurrentIndex(i >= 0 ? i : 0);
}
