// The editor's file operations: loading the current input water, a new pure water, saving
// silently or under a chosen name, and the checks before a run.
#include "fedit.h"

#include "chemserv.h"
#include "cstr.h"
#include "examples.h"
#include "formq.h"
#include "fphas.h"
#include "numcheck.h"
#include "numfmt.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_dialogs.h"
#include "ui_solfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>

namespace {

// A name beside `target` that no file has and that is no example's: its stem with "_1", "_2" ...
std::string FreeSaveName(const std::string& target)
{
    const std::filesystem::path p(target);
    const std::string stem = p.stem().string();
    std::string other;
    for (int n = 1; n < 1000; ++n) {
        const std::string name = stem + "_" + std::to_string(n) + ".sol";
        other = (p.parent_path() / name).string();
        std::error_code ec;
        if (!std::filesystem::exists(other, ec) && !IsExampleFileName(name))
            break;
    }
    return other;
}

// The name of a new working copy of the water `stem` in the folder: stem + ".tmp.sol", or with a
// number (".tmp1.sol" ...) where a file that is no working copy of this run has that name: a file of
// the user's is never written over by a silent save.
template <class IsOwnCopy>
std::string WorkingCopyName(const std::string& folder, const std::string& stem, IsOwnCopy isOwnCopy)
{
    std::string name = stem + ".tmp.sol";
    for (int n = 1; n < 1000; ++n) {
        std::error_code ec;
        const std::string path = JoinPath(folder, name);
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)) || isOwnCopy(path))
            break;
        name = stem + ".tmp" + std::to_string(n) + ".sol";
    }
    return name;
}

// Asks whether the water shown shall replace the file that could not be read when it was loaded.
bool ReplaceRefusedFile(QWidget* owner, const std::string& path, bool engl)
{
    const QString name = QPathText(std::filesystem::path(path).filename().string());
    return AskTwoWay(owner, QStringLiteral("TDReplaceRefused"), true,
                     engl ? QStringLiteral("\"%1\" could not be read when it was loaded: the water shown is not "
                                           "its analysis, and saving it there replaces that analysis.\n"
                                           "Replace \"%1\" all the same?")
                                .arg(name)
                          : QStringLiteral("\"%1\" konnte beim Laden nicht gelesen werden: das gezeigte Wasser ist "
                                           "nicht seine Analyse, und es dort zu speichern, ersetzt diese Analyse.\n"
                                           "\"%1\" trotzdem ersetzen?")
                                .arg(name),
                     engl ? QStringLiteral("&Replace") : QStringLiteral("&Ersetzen"),
                     engl ? QStringLiteral("&No") : QStringLiteral("&Nein"));
}

} // namespace

void TFEdit::ResetSolution()
{
    ClearInputs();
    delete Sol;
    Sol = new SOL;
    Sol->SetConst("pH", 7);
    Sol->SetConst("pE", PeNew);
    Sol->SetConst("temp", 25);
    // The mineral list never keeps a pointer to the record just deleted.
    if (MineralFrame) {
        MineralFrame->BindPhaseList(Sol, Engl, PhasFile);
        MineralFrame->FillPhaseList(width());
    }
    Changed = false;
    SetCarbChoice(0);
}

void TFEdit::ClearInputs()
{
    for (const ElemRow& r : rows_)
        r.field->setEditText(QString());
    EcAlk->setEditText(QString());
    EdName1->clear();
    EdName2->clear();
    EdEh->clear();
    EdpH->setText(QStringLiteral("7"));
    EdT->setText(QStringLiteral("25"));
    Edpe->setText(QStringLiteral("4"));
}

void TFEdit::LoadSolution()
{
    Loaded = false;
    LoadChemLists();
    SOL::SetDefaultNames(PART_ION, "HCO3- CO3-2 CO2");
    ResetSolution();

    bool isTmp = false;
    bool openCO2 = false;
    // The name field shows the water the user knows: a working copy's is that of the water whose
    // edits it holds (a save takes the field as the water's name and finds the copy again).
    EdInpFile->setText(QPathText(UserStem()));
    {
        PAR par;
        isTmp = FindWorkingCopy(par.JoinKeyPaths("FILENAME", "DIR_INP")) != nullptr;
        const bool peFix = par.IsSet("IS_PE_FIX");
        CkRed->setChecked(peFix);
        PeFixAtLoad = peFix;
        AmmDecoupled = par.IsSet("NRED_NO_NH4");
        if (CkRed->isChecked())
            PeFixValue = par.GetVal("PE_FIX");
        const std::string path = par.JoinKeyPaths("FILENAME", "DIR_INP");
        // A file that cannot be read (missing, too large, in another encoding, a value that is no
        // number, no line of a water) is not loaded: it leaves no pe (-999), and the pe check
        // refuses a run naming the file.
        SolFileFault fault;
        const int r = Sol->ReadSolFile(path, &fault);
        LoadError = r < 0 && r != -60 ? SolFileFaultText(fault, path, Engl) : QString();
        // A file that is there but was not read keeps its analysis: no save may replace it without
        // asking. The refusal stays through the working copy (a Start saves the edited water there
        // and reloads it), any reload and a save under another name, until the file reads.
        if (!LoadError.isEmpty() && fault.kind != SolFileFault::Missing)
            RefusedFile = path;
        else if (!RefusedFile.empty() && SamePath(path, RefusedFile))
            RefusedFile.clear();
        if (!LoadError.isEmpty())
            Sol->SetConst("pE", -999);
        if (!LoadError.isEmpty() && fault.kind != SolFileFault::Missing)
            ShowMessage(LoadError);
        // Letters that nerix's texts (code page 1252) cannot hold are shown as '?': the user hears of it
        // before a save writes the '?' into the file.
        if (LoadError.isEmpty() && !Sol->UnheldLetters.empty()) {
            const QString name = QPathText(std::filesystem::path(path).filename().string());
            const QString letters =
                QString::fromUtf8(Sol->UnheldLetters.data(), static_cast<qsizetype>(Sol->UnheldLetters.size()));
            ShowMessage(UnheldLettersText(Engl, name, letters));
        }
        // Shown mass units multiply by the density the values were divided with, so that a water
        // saved and read back shows what was typed.
        if (SOL::bDENS && Sol->StoredDensity > 0)
            Sol->SetConst("#dens", Sol->StoredDensity);
        Sol->ClearChargeBalance();
        Sol->WriteSolFile(FileSol0, true, true);
        openCO2 = par.GetVal("PCO2") != 0 || Sol->Pco2() > 0;
    }
    HasOrgAcids = FillGorgGrid();
    if (!isTmp) {
        double pe = Sol->Const("pE");
        if (pe == 0)
            pe = 4.0;
        PeLoaded = PeFixValue = pe;
        ShowRedoxControls(pe != 4.0);
    }
    Changed = false;
    CkElm->setChecked(false);
    CkPhs->setChecked(false);
    CkElm->setChecked(HasMoreElements());
    CkPhs->setChecked(HasPhases(*Sol));
    ShowSolution(openCO2);
    Loaded = true;
}

void TFEdit::NewSolution()
{
    {
        PAR par;
        const std::string folder = par.Text("DIR_INP");
        try {
            WriteSolH2O(folder, "new");
        } catch (const std::exception&) {
            const QString path = QPathText(JoinPath(folder, "new.sol"));
            ShowMessage(Engl ? QStringLiteral("The file could not be written:\n%1").arg(path)
                             : QStringLiteral("Die Datei konnte nicht geschrieben werden:\n%1").arg(path));
        }
        EdInpFile->setText(QStringLiteral("new"));
        par.SetStr("FILENAME", "new.sol");
    }
    ResetSolution();
    CkElm->setChecked(false);
    CkPhs->setChecked(false);
    CkRed->setChecked(false);
    ShowRedoxControls(false);
    Changed = false;
    ShowSolution(false);
    Sol->SetConst("pE", PeNew);
    PeLoaded = PeNew;
    Edpe->setText(QString::fromStdString(numfmt::General(PeNew, 15, 0, DecimalSeparator().toLatin1())));
    if (PeNew != 4.0)
        CkRed->setChecked(true);
    RBFeG->setChecked(true);
    RBFeGClick();
    Sol->ClearChargeBalance();
    Sol->WriteSolFile(FileSol0, true, true);
}

std::string TFEdit::MakeSaveFileName(int mode)
{
    PAR par;
    const std::string stem = TextOf(par.FileStem("FILENAME"));
    const WorkingCopy* copy = FindWorkingCopy(par.JoinKeyPaths("FILENAME", "DIR_INP"));
    std::string name;
    if (mode == 0) {
        // The working copy of this run is written again; the edits of any other water go into a
        // working copy beside it.
        name = copy ? par.Text("FILENAME")
                    : WorkingCopyName(par.Text("DIR_INP"), stem,
                                      [this](const std::string& path) { return FindWorkingCopy(path) != nullptr; });
    } else if ((copy ? copy->userStem : stem).empty()) {
        par.SetStr("FILENAME", "water.sol");
        name = "water.sol";
    } else {
        // A working copy is deleted when the program closes: the name proposed is the user's water.
        name = (copy ? copy->userStem : stem) + ".sol";
    }
    par.SetVal("UNIT", CkMol->isChecked() ? 0 : 1);
    return par.KeyPath(name, "DIR_INP");
}

bool TFEdit::SaveSolution(int mode)
{
    // Nothing is written while a field holds a text that is no number.
    QString caption;
    if (FirstBadField(caption)) {
        const bool loaded = Loaded;
        Loaded = true;
        StoreToSolution(); // shows the message and stores nothing
        Loaded = loaded;
        return false;
    }

    std::string oldFileName;
    {
        PAR par;
        oldFileName = par.Text("FILENAME");
        par.SetStr("FILENAME", QPathBytes(EdInpFile->text()) + ".sol");
    }
    const std::string userStem = UserStem();
    std::string target = MakeSaveFileName(mode);

    const auto keepFileName = [&oldFileName] {
        PAR par;
        par.SetStr("FILENAME", oldFileName);
    };
    if (mode == 1) {
        if (IsExampleTarget(target)) {
            // The example files are written anew at every start: propose a name of the user's own.
            const std::string other = FreeSaveName(target);
            const QString name = QPathText(std::filesystem::path(target).filename().string());
            const QString proposal = QPathText(std::filesystem::path(other).filename().string());
            ShowMessage(Engl ? QStringLiteral("\"%1\" is an example water that nerix writes anew at every start: "
                                              "a water saved under this name would be lost.\n"
                                              "Please save it under another name, for example \"%2\".")
                                   .arg(name, proposal)
                             : QStringLiteral("\"%1\" ist ein Beispielwasser, das nerix bei jedem Start neu schreibt: "
                                              "ein unter diesem Namen gespeichertes Wasser ginge verloren.\n"
                                              "Bitte speichern Sie es unter einem anderen Namen, z. B. \"%2\".")
                                   .arg(name, proposal));
            target = other;
        } else if (IsRefusedFile(target)) {
            target = FreeSaveName(target);
        }
        QString chosen;
        {
            TFormQ question(this, QPathText(target), Engl, true);
            question.RunSaveDialog();
            chosen = question.GetFileName();
        }
        if (!DirCur.empty())
            QDir::setCurrent(QPathText(DirCur));
        // The file that could not be read is replaced only when the user says so, asked by its name.
        const bool refused = !chosen.isEmpty() && IsRefusedFile(QPathBytes(chosen));
        const QString why = chosen.isEmpty() || refused ? QString() : SaveRefusal(QPathBytes(chosen));
        if (chosen.isEmpty() || !why.isEmpty() || (refused && !ReplaceRefusedFile(this, QPathBytes(chosen), Engl))) {
            if (!why.isEmpty())
                ShowMessage(why);
            // Cancelled or refused: nothing is written, the current water stays as it was.
            keepFileName();
            return false;
        }
        target = QPathBytes(chosen);
    } else if (IsRefusedFile(target)) {
        ShowMessage(SaveRefusal(target));
        keepFileName();
        return false;
    }

    {
        PAR par;
        par.SetVal("PCO2", CarbChoice() == 2 ? 1 : 0);
        par.SetVal("IS_PE_FIX", CkRed->isChecked() ? 1 : 0);
        if (CkRed->isChecked())
            par.SetVal("PE_FIX", TextToNumber(Edpe->text()));
    }
    const bool loaded = Loaded;
    Loaded = true;
    StoreToSolution();
    Loaded = loaded;
    if (HasOrgAcids)
        StoreGorgGrid();
    if (!HasAnalytes(*Sol) && Sol->Const("pH") == 7.0)
        Sol->SetConst("pH", 6.999765); // a pure water is saved with this pH
    Sol->ClearChargeBalance();
    // A temperature at which no density can be computed (far beyond any water's) would be saved as
    // "#dens nan", which no reader takes: the water would be lost at the next load.
    const double density = Sol->Const("#dens");
    if (DensOn && !(std::isfinite(density) && density > 0)) {
        ShowMessage(Engl ? QStringLiteral("The density of the water cannot be computed at the temperature %1 \u00B0C.\n"
                                          "The water was not saved; please enter another temperature.")
                               .arg(EdT->text().trimmed())
                         : QStringLiteral("Die Dichte des Wassers l\u00E4sst sich bei der Temperatur %1 \u00B0C nicht "
                                          "berechnen.\nDas Wasser wurde nicht gespeichert; bitte geben Sie eine andere "
                                          "Temperatur ein.")
                               .arg(EdT->text().trimmed()));
        keepFileName();
        return false;
    }
    if (Sol->WriteSolFile(FileSolA, true, true) != 1) {
        const QString why = SaveFailureReason(errno, Engl);
        ShowMessage(Engl ? QStringLiteral("The water could not be written:\n%1\n(%2)").arg(QPathText(FileSolA), why)
                         : QStringLiteral("Das Wasser konnte nicht geschrieben werden:\n%1\n(%2)")
                               .arg(QPathText(FileSolA), why));
        keepFileName();
        return false;
    }
    bool copied = false;
    {
        PAR par;
        // A failure is reported there and writes no key. A working copy is a file of nerix's own.
        copied = CopySolFile(FileSolA, target, par, mode == 0 ? FileOf::Nerix : FileOf::User);
    }
    if (!copied) {
        // FILENAME names the water as it was before the edits: nothing may run it for the edited one.
        keepFileName();
        return false;
    }
    if (mode == 0 && !FindWorkingCopy(target))
        WorkingCopies.push_back({target, userStem});
    // A working copy that the user saved under its own name in the dialog is the user's file now.
    if (mode == 1)
        std::erase_if(WorkingCopies, [&target](const WorkingCopy& c) { return SamePath(c.path, target); });
    Changed = false;
    LoadSolution();
    return true;
}

const TFEdit::WorkingCopy* TFEdit::FindWorkingCopy(const std::string& path) const
{
    for (const WorkingCopy& c : WorkingCopies)
        if (SamePath(c.path, path))
            return &c;
    return nullptr;
}

bool TFEdit::ShowsWorkingCopy() const
{
    PAR par;
    return FindWorkingCopy(par.JoinKeyPaths("FILENAME", "DIR_INP")) != nullptr;
}

std::string TFEdit::UserStem() const
{
    PAR par;
    const WorkingCopy* copy = FindWorkingCopy(par.JoinKeyPaths("FILENAME", "DIR_INP"));
    return copy ? copy->userStem : TextOf(par.FileStem("FILENAME"));
}

bool TFEdit::IsRefusedFile(const std::string& path) const
{
    return !RefusedFile.empty() && SamePath(path, RefusedFile);
}

QString TFEdit::SaveRefusal(const std::string& path) const
{
    if (!IsRefusedFile(path))
        return SaveTargetRefusal(path, Engl);
    const QString name = QPathText(std::filesystem::path(path).filename().string());
    return Engl ? QStringLiteral(
                      "\"%1\" could not be read when it was loaded: the water shown is not its analysis, "
                      "and saving it there would replace that analysis.\nThe water was not saved; please "
                      "choose another name.")
                      .arg(name)
                : QStringLiteral(
                      "\"%1\" konnte beim Laden nicht gelesen werden: das gezeigte Wasser ist nicht seine "
                      "Analyse, und es dort zu speichern, w\u00FCrde diese Analyse ersetzen.\nDas Wasser "
                      "wurde nicht gespeichert; bitte w\u00E4hlen Sie einen anderen Namen.")
                      .arg(name);
}

bool TFEdit::CheckPH()
{
    const QString t = EdpH->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        ShowMessage(Engl ? QStringLiteral("Please enter pH value.") : QStringLiteral("Bitte geben Sie einen pH-Wert ein."));
        return false;
    }
    double ph = 0;
    if (!LocaleToDouble(t, ph) || ph < MinPh) {
        ShowMessage(Engl ? QStringLiteral("Wrong pH value.") : QStringLiteral("Falscher pH-Wert."));
        return false;
    }
    if (!PhInRange(ph)) {
        // No water has it: a mistyped value (82 for 8.2) would end in a run without a solution.
        ShowMessage(PhOutOfRangeText(Engl, ph));
        return false;
    }
    return true;
}

bool TFEdit::CheckPE()
{
    double pe = 0;
    if (!LocaleToDouble(Edpe->text().trimmed(), pe) || pe < -10 || pe > 20) {
        // A water that never loaded has no pe: say why instead of blaming its pe.
        if (!LoadError.isEmpty()) {
            ShowMessage(LoadError);
            return false;
        }
        ShowMessage(Engl ? QStringLiteral("Wrong redox potential:\nPlease enter a pe value between -10 and +20.")
                         : QStringLiteral("Falsches Redoxpotenzial:\nBitte geben Sie einen pe-Wert zwischen -10 und +20 ein."));
        return false;
    }
    return true;
}

bool TFEdit::IsChanged() const
{
    return Changed || (MineralFrame && MineralFrame->IsChanged()) || CkRed->isChecked() != PeFixAtLoad;
}
