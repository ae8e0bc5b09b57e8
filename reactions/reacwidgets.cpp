#include "reacwidgets.h"

#include "chemserv.h"
#include "numcheck.h"
#include "qcp1252.h"
#include "sdata.h"
#include "sol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>

QComboBox* MakeCombo(QWidget* parent, const QString& name, int x, int y, int w, bool editable)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setGeometry(x, y, w, 24);
    box->setEditable(editable);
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
    return LocaleToDouble(box->currentText().trimmed(), v) ? v : 0;
}

void SelectStoredChemical(QComboBox* list, const std::string& name)
{
    std::string plain = name;
    if (plain.find(OrgPrefix) != std::string::npos)
        plain = plain.substr(4);
    else if (plain.find(MineralPrefix) != std::string::npos)
        plain = plain.substr(8);
    const SOL empty;
    const bool known = empty.HasName(PART_REA, plain) || empty.HasName(PART_PHS, plain);
    const int i = known ? list->findText(QFromCp1252(name)) : -1;
    const QSignalBlocker block(list);
    list->setCurrentIndex(i >= 0 ? i : 0);
}

OptionsPanel BuildOptionsPanel(QWidget* parent, int x, int y, int width)
{
    OptionsPanel p;
    p.Line = new QFrame(parent);
    p.Line->setObjectName(QStringLiteral("Line"));
    p.Line->setGeometry(x, y, width, 68);
    p.Line->setFrameShape(QFrame::StyledPanel);
    p.PanelC = new QFrame(p.Line);
    p.PanelC->setObjectName(QStringLiteral("PanelC"));
    p.PanelC->setGeometry(2, 2, width - 4, 64);
    const int value = width - 4 - 146; // value and unit boxes at the right edge
    p.ChCO2 = MakeCheck(p.PanelC, QStringLiteral("ChCO2"), 6, 6, 166);
    p.LbCO2 = MakeLabel(p.PanelC, QStringLiteral("LbCO2"), 172, 7, value - 176);
    p.CBCO2 = MakeCombo(p.PanelC, QStringLiteral("CBCO2"), value, 5, 70, true);
    p.CBCO2u = MakeCombo(p.PanelC, QStringLiteral("CBCO2u"), value + 72, 5, 72, false);
    p.ChPE = MakeCheck(p.PanelC, QStringLiteral("ChPE"), 6, 36, 166);
    p.LbPE = MakeLabel(p.PanelC, QStringLiteral("LbPE"), 172, 37, value - 176);
    p.CBpe = MakeCombo(p.PanelC, QStringLiteral("CBpe"), value, 35, 70, true);
    return p;
}
