// TFormPrint: the PDF report of the carbonate window. Never shown itself, it carries the save
// dialog and the task dialog of a print: it asks for the file (initially in the PDF folder under
// the water's name), lays out the five report grids on A4 pages at 600 dots per inch and writes
// them with QPdfWriter; the file is written through a temporary file that replaces the chosen one
// only when the whole document was written. An existing file is replaced only after the user agreed; a file that
// cannot be written is reported with the system's reason, never as saved.
#pragma once
#include "carb_report.h"

#include <QFont>
#include <QString>
#include <QWidget>

#include <array>

class QFileDialog;
class QMessageBox;

// The default PDF name: the water's name (as the user knows it) followed by ".pdf".
QString DefaultPdfName(const QString& name);

// The font of the report's texts.
QFont ReportFont();

// Writes the grids as a PDF file (through a temporary file and a rename); false with the reason
// when the file could not be written.
bool WriteReportPdf(const QString& path, const std::array<ReportGrid, 5>& grids, bool engl, QString& reason);

class TFormPrint : public QWidget {
    Q_OBJECT
public:
    // name: the stem of the water's file name.
    TFormPrint(QWidget* owner, const QString& name);
    ~TFormPrint() override;

    void PlaceOver(int left, int top, int width, int height);
    // The whole print: the save dialog, the overwrite question, the file, the message. True when
    // a PDF file was written.
    bool PrintToPdf(std::array<ReportGrid, 5>& grids);

    QString DefaultName; // default PDF file name
    QString PdfFolder;   // DIR_PDF
    bool Engl = true;
    QString ChosenPath;  // the file of the last print (empty when none was chosen)
    QFileDialog* SaveDialog = nullptr;
    QMessageBox* TD = nullptr;

private:
    // The save dialog; the chosen path, or an empty text when it was cancelled.
    QString AskFile();
    bool ConfirmOverwrite(const QString& path);
    void ShowMessage(const QString& text, bool error);
};
