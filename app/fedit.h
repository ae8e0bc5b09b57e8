// TFEdit: the frame in which the user enters one water analysis: comment, temperature, pH, redox
// potential, the carbonate system (DIC, alkalinity or an open CO2 system), about thirty elements
// each with its own unit, and the minerals that may dissolve or precipitate (TFPhas). The fields
// are a view of one solution record: ShowSolution fills them, StoreToSolution writes them back;
// LoadSolution, NewSolution and SaveSolution connect the record with the solution files of the
// input folder. The frame is usable on its own; the main window embeds it as "FEdit".
#pragma once
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

enum class NumFault; // numcheck.h

class NGAS;
class QCheckBox;
class QComboBox;
class QCompleter;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class SOL;
class TFPhas;
struct FEditElement; // a line of the editor's element table (fedit.cpp)

class TFEdit : public QWidget {
    Q_OBJECT
public:
    explicit TFEdit(QWidget* owner = nullptr);
    ~TFEdit() override;

    // ---- Show and store ----
    void ShowSolution(bool openCO2);
    // False when a field holds a text that is no number: nothing is stored then, and with report
    // a message names the field (the change handlers store without one while the user types).
    bool StoreToSolution(bool report = true);
    bool FillGorgGrid();
    void StoreGorgGrid();
    bool HasMoreElements() const;
    // The element fields in the order of the element table: the record's element (the table's
    // name), the value field and the unit box.
    struct ElementField {
        const char* element;
        QComboBox* field;
        QComboBox* box;
    };
    std::vector<ElementField> ElementFields() const;
    void ShowRedoxControls(bool visible);

    // ---- File operations ----
    void LoadSolution();
    void NewSolution();
    void ResetSolution();
    void ClearInputs();
    // True when the water was written; false when the save was cancelled or refused (nothing
    // written then).
    bool SaveSolution(int mode);
    std::string MakeSaveFileName(int mode);
    bool CheckPH();
    bool CheckPE();
    bool IsChanged() const;
    // True when the path is the file that the last load refused.
    bool IsRefusedFile(const std::string& path) const;
    // Why the water must not be saved as the path (the refused file, an example water, a file in
    // the temporary folder); empty when it may.
    QString SaveRefusal(const std::string& path) const;

    // ---- Internal operations (public for the main window's tests and batch runs) ----
    static int UnitCode(const QString& unitText);
    void UnitChanged(const std::string& name, QComboBox* field, QComboBox* box);
    void ShowElement(const std::string& name, QComboBox* field);
    double TextToNumber(const QString& text) const;
    double AlkalinityInUnit(bool fromField) const;
    void FillAlkalinityUnits(QComboBox* box);
    void SetMolarUnits(bool molar);
    void ShowIronMode();
    void ShowMoreElements(bool show);
    void ShowMineralFrame(bool show);
    TFPhas* CreateMineralFrame(TFPhas* existing, const QString& name);
    void SetCaptions();
    void SetElementLabels();
    void SetColours();
    QPoint MessagePos() const;
    // Name of the field's element ("Amm" or "N(-3)" for the ammonium field); empty for others.
    std::string ElementOfField(const QComboBox* field) const;
    static int Tag(const QWidget* field);

    // ---- Event handlers ----
    void EdNameChange(QLineEdit* edit);
    void EdChange(QLineEdit* edit);
    void EcChange(QComboBox* field);
    void RemoveLoneMinus(QLineEdit* edit);
    void EdEhExit();
    void EdpeExit();
    void EdTExit();
    // The redox field chosen (Eh or pe) holds what was typed; the other follows it at the water's
    // temperature: an Eh typed before the temperature keeps its value and its pe follows T.
    void FollowRedoxField();
    // "pE" from an Eh in mV at the water's temperature, shown in the pe field.
    void PeFromEh(double eh);
    void EdAlkChange();
    void CBAlkUChange();
    void UnitBoxChange(QComboBox* box);
    void CBCO2aExit();
    void CBCO2uChange();
    void RGcarbClick();
    void CkRedClick();
    void RBEhClick();
    void CkTbClick();
    void CkMolClick();
    void CkPhsClick();
    void CkElmClick();
    void RBFeGClick();
    void RBFe2Click();
    void EdInpFileClick();
    void EdInpFileExit();
    void FrameClick();
    // The carbonate choice (0 DIC, 1 alkalinity, 2 open CO2 system); setting it runs RGcarbClick
    // on a change.
    int CarbChoice() const;
    void SetCarbChoice(int choice);

    // ---- Members ----
    std::string DirCur;
    std::string PhasFile;
    std::string FileSol0;
    std::string FileSolA;
    bool Engl = true;
    bool Changed = false;
    bool Loaded = false;
    QString LoadError; // why the water of FILENAME could not be loaded; empty when it was
    std::string RefusedFile;                // the file of FILENAME when it is there but was not read
    // A working copy (".tmp.sol") that a silent save of this run wrote, and the stem of the water it
    // holds the edits of. Only these files are working copies: a file of the user's is never one,
    // whatever its name.
    struct WorkingCopy {
        std::string path;
        std::string userStem;
    };
    std::vector<WorkingCopy> WorkingCopies;
    const WorkingCopy* FindWorkingCopy(const std::string& path) const;
    // True when the current water (FILENAME in DIR_INP) is a working copy of this run.
    bool ShowsWorkingCopy() const;
    // The stem of the user's water shown: the water a working copy holds the edits of, else the stem
    // of FILENAME.
    std::string UserStem() const;
    bool HasOrgAcids = false;
    bool PeFixAtLoad = false;
    bool AmmDecoupled = false;
    bool DensOn = false;
    double PeFixValue = 4;
    double PeLoaded = 4;
    double PeNew = 4;
    SOL* Sol = nullptr;
    NGAS* Gas = nullptr;
    TFPhas* MineralFrame = nullptr;

    // ---- Controls ----
    QLabel* LFileName = nullptr;
    QLineEdit* EdInpFile = nullptr;
    QFrame* ShapeM = nullptr;
    QFrame* Bevel1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EdpH = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* EdT = nullptr;
    QCheckBox* CkMol = nullptr;
    QLabel* CLMol = nullptr;
    QCheckBox* CkPhs = nullptr;
    QLabel* CLPhs = nullptr;
    QCheckBox* CkElm = nullptr;
    QLabel* CLElm = nullptr;

    QGroupBox* RGcarb = nullptr;
    QRadioButton* RGcarbItems[3] = {nullptr, nullptr, nullptr};
    QFrame* PanelC = nullptr;
    QFrame* PanDIC = nullptr;
    QLabel* LbC4 = nullptr;
    QComboBox* EcC4 = nullptr;
    QComboBox* CBC4 = nullptr;
    QFrame* PanAlk = nullptr;
    QLabel* LbAlk = nullptr;
    QComboBox* EcAlk = nullptr;
    QComboBox* CBAlkU = nullptr;
    QFrame* PanCO2 = nullptr;
    QLabel* LbCO2 = nullptr;
    QComboBox* CBCO2a = nullptr;
    QComboBox* CBCO2u = nullptr;

    QLabel *Label2 = nullptr, *Label1 = nullptr, *Label9 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
    QLabel *LbMn = nullptr, *LbNH4 = nullptr, *LbCl = nullptr, *LbS6 = nullptr, *LbNO3 = nullptr, *LbP = nullptr;
    QComboBox *EcCa = nullptr, *EcMg = nullptr, *EcNa = nullptr, *EcK = nullptr, *EcAl = nullptr, *EcMn = nullptr;
    QComboBox *EcNH = nullptr, *EcCl = nullptr, *EcS6 = nullptr, *EcN5 = nullptr, *EcP = nullptr;
    QComboBox *CBCa = nullptr, *CBMg = nullptr, *CBNa = nullptr, *CBK = nullptr, *CBAl = nullptr, *CBMn = nullptr;
    QComboBox *CBNH = nullptr, *CBCl = nullptr, *CBS6 = nullptr, *CBN5 = nullptr, *CBP = nullptr;

    QFrame* Bevel5 = nullptr;
    QRadioButton* RBFeG = nullptr;
    QLabel* RLFeG = nullptr;
    QRadioButton* RBFe2 = nullptr;
    QLabel* RLFe2 = nullptr;
    QLabel *LabelFeG = nullptr, *LabelFe2 = nullptr, *LabelFe3 = nullptr;
    QComboBox *EcFe = nullptr, *EcFe2 = nullptr, *EcFe3 = nullptr;
    QComboBox *CBFe = nullptr, *CBFe2 = nullptr, *CBFe3 = nullptr;

    QGroupBox* GBox = nullptr;
    QCheckBox* CkRed = nullptr;
    QLabel* CLRed = nullptr;
    QRadioButton* RBEh = nullptr;
    QLabel* LBEh = nullptr;
    QLineEdit* EdEh = nullptr;
    QRadioButton* RBpe = nullptr;
    QLabel* LBpe = nullptr;
    QLineEdit* Edpe = nullptr;

    QFrame* PanElm = nullptr;
    QLabel *LbCr = nullptr, *LbNi = nullptr, *LbCu = nullptr, *LbZn = nullptr, *LbAs = nullptr, *LbSr = nullptr;
    QLabel *LbB = nullptr, *LbF = nullptr, *LbBr = nullptr, *LbSi = nullptr, *LbPb = nullptr, *LbU = nullptr;
    QComboBox *EcCr = nullptr, *EcNi = nullptr, *EcCu = nullptr, *EcZn = nullptr, *EcAs = nullptr, *EcSr = nullptr;
    QComboBox *EcB = nullptr, *EcF = nullptr, *EcBr = nullptr, *EcSi = nullptr, *EcPb = nullptr, *EcU = nullptr;
    QComboBox *CBCr = nullptr, *CBNi = nullptr, *CBCu = nullptr, *CBZn = nullptr, *CBAs = nullptr, *CBSr = nullptr;
    QComboBox *CBB = nullptr, *CBF = nullptr, *CBBr = nullptr, *CBSi = nullptr, *CBPb = nullptr, *CBU = nullptr;

    QFrame* Bevel2 = nullptr;
    QLabel* LabN1 = nullptr;
    QLineEdit* EdName1 = nullptr;
    QLabel* LabN2 = nullptr;
    QLineEdit* EdName2 = nullptr;
    QCheckBox* CkTb = nullptr;
    QLabel* CLTb = nullptr;
    QLineEdit* EdTb = nullptr;

    QFrame* Panel1 = nullptr;
    QTableWidget* Gorg = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // An element field with its controls, in the order of the element table (fedit.cpp), the one
    // place that lists the fields.
    struct ElemRow {
        const FEditElement* def;
        QLabel* label;
        QComboBox* field;
        QComboBox* box;
    };

    void BuildControls();
    // The one completer of the value fields (they have no items to complete from).
    QCompleter* FieldCompleter = nullptr;
    // The controls of the element fields of one group of the table, in the order of the table.
    void BuildElements(int group);
    // The element a row stands for in the record (the alias of ammonium when it is decoupled).
    std::string ElementName(const ElemRow& row) const;
    void WireHandlers();
    const ElemRow* RowOfBox(const QComboBox* box) const;
    void StoreElement(const std::string& name, QComboBox* field);
    void ApplyDensity(double d);
    void SetTag(QWidget* field, int code);
    void ShowMessage(const QString& text);
    // The first field that holds a text that is no number, or a negative value where none is allowed
    // (null when all are numbers or empty).
    // why: its fault (no number, or a negative value where none is allowed).
    QWidget* FirstBadField(QString& caption, NumFault* why = nullptr) const;

    // The user's click on a carbonate choice: a water given by DIC that is switched to its
    // alkalinity (or given by alkalinity and switched to DIC) takes the figure the engine computes
    // for it as its input in place of the other, so that the field shows the water's own figure
    // and a Start keeps the choice.
    void CarbChoiceClick();
    // The alkalinity (eq/L) and DIC (mmol/L) of the water as it stands, by one engine run of the
    // water as analysed; false (with a message) when the run failed.
    bool WaterCarbonate(double& alkalinity, double& dic);
    int shownCarbChoice_ = 0; // the panel shown, before a click changes the choice

    std::vector<ElemRow> rows_;
    // Element values of the record that no field shows, kept over a store.
    std::vector<std::pair<int, double>> KeptElements() const;
};
