#include "carb_balance.h"
#include "ui_captions.h"

#include "shownum.h"

#include <algorithm>
#include <cmath>

DicBalance::Kind JudgeDicBalance(double analysedDic, double balancedDic)
{
    return std::fabs(balancedDic - analysedDic) <= DicBalanceLimit * analysedDic ? DicBalance::Kind::Made
                                                                                 : DicBalance::Kind::TooLarge;
}

namespace {

// A figure keeps its unit on its line where the note wraps.
QString UnitsKept(QString note)
{
    for (const char* unit : {" %", " mmol/L"})
        note.replace(QString::fromLatin1(unit), QChar(0x00A0) + QString::fromLatin1(unit + 1));
    return note;
}

// A figure to whole units, a half away from zero: 5.5 reads 6, also where the quotient that gave it
// lies a rounding error below the half (2.11 / 2.00 - 1), where printf would give 5 (or, on an
// exact half, the even neighbour).
QString WholeNumber(double v, char sep)
{
    const double nudged = v + std::copysign(1e-9 * std::max(1.0, std::fabs(v)), v);
    return ShowNum("%.0f", std::round(nudged), sep);
}

QString Paragraph(const DicBalance& b, bool engl, char sep)
{
    if (!b.Declined())
        return QString();
    auto dic = [sep](double v) { return ShowNumNonZero(v < 10 ? "%.2f" : "%.1f", v, sep); };
    const QString error = ShowNum("%.2f", b.chargeError, sep) + QStringLiteral(" %");
    const QString head = Tr(engl, "The charge was not balanced on DIC: ", "Kein Ladungsausgleich über DIC: ");
    const QString asAnalysed =
        Tr(engl, "The figures are those of the water as analysed", "Die Werte gelten für das Wasser wie analysiert");
    switch (b.kind) {
    case DicBalance::Kind::NoDic:
        return head + Tr(engl, "the water holds no DIC. ", "Das Wasser enthält kein DIC. ") + asAnalysed
            + Tr(engl, " (charge balance error %1).", " (Ionenbilanzfehler %1).").arg(error);
    case DicBalance::Kind::Impossible:
        return head
            + Tr(engl, "no amount of DIC balances the charge balance error of %1. ",
                 "Keine Menge DIC gleicht den Ionenbilanzfehler von %1 aus. ")
                  .arg(error)
            + asAnalysed + QLatin1Char('.');
    default: break;
    }
    // TooLarge: how far the balance would move the DIC, and why at this pH it moves so far.
    const double ratio = b.analysedDic > 0 ? b.balancedDic / b.analysedDic : 0;
    const double percent = b.analysedDic > 0 ? 100 * (b.balancedDic - b.analysedDic) / b.analysedDic : 0;
    QString change = ratio >= 2
        ? Tr(engl, "%1 times as much", "%1-mal so viel").arg(WholeNumber(ratio, sep))
        : (percent > 0 ? QStringLiteral("+") : QString()) + WholeNumber(percent, sep) + QStringLiteral(" %");
    if (b.chargedShare < 0.1)
        change +=
            Tr(engl, "; at pH %1 only %2 % of the DIC carries charge", "; bei pH %1 trägt nur %2 % des DIC Ladung")
                .arg(ShowNum("%.2f", b.pH, sep), ShowNum("%.2g", 100 * b.chargedShare, sep));
    return head
        + Tr(engl, "carrying the charge balance error of %1 would change the DIC from %2 to %3 mmol/L (%4). ",
             "Den Ionenbilanzfehler von %1 auszugleichen, würde DIC von %2 auf %3 mmol/L ändern (%4). ")
              .arg(error, dic(b.analysedDic), dic(b.balancedDic), change)
        + asAnalysed + QLatin1Char('.');
}

} // namespace

QString DicBalanceNote(const DicBalance& b, bool engl, char sep)
{
    return UnitsKept(Paragraph(b, engl, sep));
}
