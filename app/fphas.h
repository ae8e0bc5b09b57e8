// TFPhas: the list of the minerals (equilibrium phases) of the water in the editor, with formula,
// initial amount in mmol/L, target saturation index and a mark: "d" dissolve only, "p"
// precipitate only. A double click opens TFormValPhs for one mineral; the values go back into
// the editor's solution record and into the phase list file phas.dat of the temporary folder,
// which gives the phase lists of the waters loaded afterwards.
#pragma once
#include <QWidget>

#include <string>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class SOL;

// One listed mineral as the phase list file receives it.
struct PhaseFileRow {
    std::string name;
    bool selected = true; // flag 1; 2 for a row that is not selected
    int option = 0;       // 0 none, 1 dissolve only, 2 precipitate only
};

// The phase list file after a store: every line of the old file whose name is a listed mineral
// gets that mineral's flag and option word (a number that stood as third word, a log K, stays in
// front of the option word); every other line stays as it was; minerals that the file did not
// hold are added at the end, in list order. Lines without their line ends.
std::vector<std::string> MergePhaseLines(const std::vector<std::string>& oldLines, const std::vector<PhaseFileRow>& rows);

// The mark column of an option and back: "d" 1, "p" 2, "" 0.
const char* PhaseMark(int option);
int PhaseOptionOfMark(const QString& mark);

class TFPhas : public QWidget {
    Q_OBJECT
public:
    explicit TFPhas(QWidget* owner);
    ~TFPhas() override;

    void BindPhaseList(SOL* sol, bool engl, const std::string& phasFile);
    void SetPhaseHint();
    void FillPhaseList(int width);
    // False (after a message) when an amount or an SI of the list is no number: nothing is stored.
    bool StorePhaseValues();
    // False (after a message) when the file could not be written.
    bool WritePhaseOptions();
    bool IsChanged() const { return Changed; }

    void LVColumnClick(int column);
    void LVDblClick();
    void LVExit();
    // The list sorted by SortColumn, case-insensitive and textual in every column.
    void SortList();

    int SortColumn = 0;
    bool Engl = true;
    bool Changed = false;
    std::string PhasFile;
    SOL* Sol = nullptr;

    QTreeWidget* LV = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMessage(const QString& text);
};
