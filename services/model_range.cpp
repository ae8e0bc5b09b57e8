#include "model_range.h"

#include "phre.h"
#include "shownum.h"
#include "sol.h"
#include "textfile.h"

#include <QStringList>

#include <algorithm>
#include <cctype>
#include <map>
#include <sys/stat.h>

namespace {

// The two models of the engine and where each holds; one place for both limits.
const ActivityModelRange Wateq{"WATEQ Debye-H\xC3\xBC" "ckel", 1.0};
const ActivityModelRange Davies{"Davies", 0.5};

bool GivesWateqParameters(const std::string& text)
{
    std::string lower(text.size(), ' ');
    std::transform(text.begin(), text.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (size_t at = lower.find("-gamma"); at != std::string::npos; at = lower.find("-gamma", at + 1)) {
        const size_t lineStart = lower.rfind('\n', at);
        const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
        // An option, not a word of a comment.
        if (lower.find_first_not_of(" \t", from) == at)
            return true;
    }
    return false;
}

} // namespace

const ActivityModelRange& DatabaseActivityModel(const std::string& databasePath)
{
    // The decision is kept for the database file as it is now: its path, identity, size and time
    // of change. A working database rebuilt under the same path (another base or add-on) is read
    // again, so a result is judged by the model of the database that computed it.
    struct Known {
        std::string stamp;
        const ActivityModelRange* model = nullptr;
    };
    static std::map<std::string, Known> known;
    struct stat st { };
    const bool exists = ::stat(databasePath.c_str(), &st) == 0;
    const std::string stamp = exists
        ? std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':'
            + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec)
        : std::string();
    Known& k = known[databasePath];
    if (k.model && k.stamp == stamp)
        return *k.model;
    std::string text;
    k.model = &Wateq; // a database that cannot be read: the program's own
    if (exists && ReadFileBytes(databasePath, text))
        k.model = GivesWateqParameters(text) ? &Wateq : &Davies;
    k.stamp = stamp;
    return *k.model;
}

ModelRangeCheck CheckModelRange(double ionicStrength, double dose)
{
    ModelRangeCheck c;
    c.ionicStrength = ionicStrength;
    c.dose = dose;
    c.model = DatabaseActivityModel(PHRE::DatabasePath);
    return c;
}

ModelRangeCheck CheckModelRange(SOL* const* records, int count, double dose)
{
    double largest = 0;
    for (int k = 0; k < count; ++k)
        if (records[k])
            largest = std::max(largest, records[k]->Const("#ion"));
    return CheckModelRange(largest, dose);
}

QString ModelRangeNote(bool engl, const ModelRangeCheck& c)
{
    if (!c.Beyond())
        return QString();
    const QString model = QString::fromUtf8(c.model.name);
    const QString limit = ShowNum("%g", c.model.maxIonicStrength);
    QString head = engl ? QStringLiteral("Beyond the range of the activity model (%1, to about %2 mol/kg):")
                        : QStringLiteral("Außerhalb des Bereichs des Aktivitätsmodells (%1, bis etwa %2 mol/kg):");
    QStringList why;
    if (c.IonicStrengthBeyond())
        why << (engl ? QStringLiteral("ionic strength %1 mol/kg") : QStringLiteral("Ionenstärke %1 mol/kg"))
                   .arg(ShowNum("%.2g", c.ionicStrength));
    if (c.DoseBeyond())
        why << (engl ? QStringLiteral("dose %1 mol/L") : QStringLiteral("Zugabe %1 mol/L")).arg(ShowNum("%.3g", c.dose / 1000));
    return head.arg(model, limit) + QLatin1Char('\n') + why.join(QStringLiteral("; ")) +
           (engl ? QStringLiteral(". The results are estimates.") : QStringLiteral(". Die Ergebnisse sind Schätzungen."));
}
