/*
 * Builds the German or English sentence that names a balanced start water, or an empty text when
 * the run starts from the analysed water.
 */
#include "start_note.h"

#include "shownum.h"

QString StartWaterNote(const RunStart& start, const QString& balanceShown, bool engl, char sep)
{
    if (!start.Balanced())
        return {};
    // Both pHs are compared as the text shown at two decimals, so 7.004 and 7.001 both read "7.00"
    // and take the shorter sentence.
    const QString ph = ShowNum("%.2f", start.ph, sep);
    const QString analysed = ShowNum("%.2f", start.analysedPh, sep);
    // A balance on an element keeps the analysed pH: said so, not as two equal figures.
    if (ph == analysed)
        return (engl ? QStringLiteral("Start: the water after its charge balance with %1, pH %2 as analysed.")
                     : QStringLiteral("Start: das Wasser nach Ladungsausgleich mit %1, pH %2 wie analysiert."))
            .arg(balanceShown, ph);
    return (engl ? QStringLiteral("Start: the water after its charge balance with %1, pH %2 (analysed: pH %3).")
                 : QStringLiteral("Start: das Wasser nach Ladungsausgleich mit %1, pH %2 (analysiert: pH %3)."))
        .arg(balanceShown, ph, analysed);
}
