// The editor's file operations: loading the current input water, a new pure water, saving
// silently or under a chosen name, and the checks before a run.
#include "fedit.h"

#include "chemserv.h"
#include "cstr.h"
#include "examples.h"
#include "filenum.h"
#include "formq.h"
#include "fphas.h"
#include "numcheck.h"
#include "numfmt.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_solfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>

namespace {

// The density that a water written in a molar unit was stored with ("#dens"); 0 for a file in a
// mass unit or without one. The reader divides mass units by a density it computes, but leaves a
// molar file's values as they are: their density is the one they were corrected with.
double StoredDensity(const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return 0;
    bool molar = false;
    double dens = 0;
    for (const std::string& line : lines) {
        const size_t a = line.find_first_not_of(" \t");
        if (a == std::string::npos)
            continue;
        const size_t b = line.find_first_of(" \t", a);
        const std::string word = line.substr(a, b == std::string::npos ? std::string::npos : b - a);
        const size_t c = b == std::string::npos ? std::string::npos : line.find_first_not_of(" \t", b);
        const std::string value = c == std::string::npos ? std::string() : line.substr(c, line.find_first_of(" \t", c) - c);
        if (word == "units")
            molar = value.rfind("mol", 0) == 0 || value.rfind("mmo", 0) == 0;
        else if (word == "#dens")
            dens = filenum::Atof(value);
    }
    return molar && dens > 0 ? dens : 0;
}

// The stem without the working-copy marks ".tmp" at its end.
std::string WithoutTmp(std::string stem)
{
    while (stem.size() >= 4 && stem.compare(stem.size() - 4, 4, ".tmp") == 0)
        stem.erase(stem.size() - 4);
    return stem;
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
    {
        PAR par;
        const std::string stem = TextOf(par.FileStem("FILENAME"));
        EdInpFile->setText(QPathText(stem));
        isTmp = stem.find(".tmp") != std::string::npos;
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
        if (!LoadError.isEmpty())
            Sol->SetConst("pE", -999);
        if (!LoadError.isEmpty() && fault.kind != SolFileFault::Missing)
            ShowMessage(LoadError);
        // Shown mass units multiply by the density the values were divided with, so that a water
        // saved and read back shows what was typed.
        if (SOL::bDENS) {
            const double d = StoredDensity(path);
            if (d > 0)
                Sol->SetConst("#dens", d);
        }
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
    std::string name;
    if (mode == 0) {
        if (stem.find(".tmp") != std::string::npos) {
            name = par.Text("FILENAME");
        } else {
            name = stem + ".tmp.sol";
        }
    } else if (WithoutTmp(stem).empty()) {
        par.SetStr("FILENAME", "water.sol");
        name = "water.sol";
    } else {
        // A working copy is deleted when the program closes: the user's file never keeps ".tmp".
        name = WithoutTmp(stem) + ".sol";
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
    std::string target = MakeSaveFileName(mode);

    if (mode == 1) {
        if (IsExampleTarget(target)) {
            // The example files are written anew at every start: propose a name of the user's own.
            const std::filesystem::path p(target);
            const std::string stem = p.stem().string();
            std::string other;
            for (int n = 1; n < 1000; ++n) {
                other = (p.parent_path() / (stem + "_" + std::to_string(n) + ".sol")).string();
                if (!std::filesystem::exists(other) && !IsExampleFileName(stem + "_" + std::to_string(n) + ".sol"))
                    break;
            }
            const QString name = QPathText(p.filename().string());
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
        }
        QString chosen;
        {
            TFormQ question(this, QPathText(target), Engl, true);
            question.RunSaveDialog();
            chosen = question.GetFileName();
        }
        if (!DirCur.empty())
            QDir::setCurrent(QPathText(DirCur));
        if (chosen.isEmpty() || IsExampleTarget(QPathBytes(chosen))) {
            if (!chosen.isEmpty())
                ShowMessage(ExampleRefusedText(Engl, QFileInfo(chosen).fileName()));
            // Cancelled or refused: nothing is written, the current water stays as it was.
            PAR par;
            par.SetStr("FILENAME", oldFileName);
            return false;
        }
        target = QPathBytes(chosen);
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
    if (Sol->WriteSolFile(FileSolA, true, true) != 1) {
        ShowMessage(Engl ? QStringLiteral("The water could not be written:\n%1").arg(QPathText(FileSolA))
                         : QStringLiteral("Das Wasser konnte nicht geschrieben werden:\n%1").arg(QPathText(FileSolA)));
        return false;
    }
    bool copied = false;
    {
        PAR par;
        copied = CopySolFile(FileSolA, target, par); // a failure is reported there and writes no key
    }
    if (!copied)
        return false;
    if (mode == 0 && std::find(WorkingCopies.begin(), WorkingCopies.end(), target) == WorkingCopies.end())
        WorkingCopies.push_back(target);
    Changed = false;
    LoadSolution();
    return true;
}

bool TFEdit::CheckPH()
{
    const QString t = EdpH->text().trimmed();
    if (t.isEmpty() || t == QLatin1String("-")) {
        ShowMessage(Engl ? QStringLiteral("Please enter pH value.") : QStringLiteral("Bitte geben Sie einen pH-Wert ein."));
        return false;
    }
    double ph = 0;
    if (!LocaleToDouble(t, ph) || ph < -1) {
        ShowMessage(Engl ? QStringLiteral("Wrong pH value.") : QStringLiteral("Falscher pH-Wert."));
        return false;
    }
    if (ph > 14) {
        // No water has it: a mistyped value (82 for 8.2) would end in a run without a solution.
        const QString shown = LocaleNumberText(ph);
        ShowMessage(Engl ? QStringLiteral("Wrong pH value: pH %1.\nPlease enter a pH value between -1 and 14.").arg(shown)
                         : QStringLiteral("Falscher pH-Wert: pH %1.\nBitte geben Sie einen pH-Wert zwischen -1 und 14 ein.")
                               .arg(shown));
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
