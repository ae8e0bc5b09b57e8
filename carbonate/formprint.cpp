/*
 * Turns the five report grids into an A4 PDF and guides the user through saving it. WriteReportPdf
 * lays the grids out with the report font's metrics and paginates them. It paints every page into
 * an in-memory buffer and only then writes the bytes, returning a reason instead of failing
 * silently. TFormPrint wraps this with its own save dialog and message box. PrintToPdf asks for a
 * path, asks before replacing an existing file, writes, and reports success or the reason for
 * failure. The PDF folder and the language are read from the parameters at construction.
 */
#include "formprint.h"
#include "ui_captions.h"

#include "par.h"
#include "qcp1252.h"
#include "report_layout.h"
#include "textfile.h"
#include "ui_dialogs.h"
#include "ui_modal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cerrno>
#include <cstring>

// The report font: 10 point of a narrow face that every machine of nerix has (set up with the
// program), so the texts fit between the tab stops and pages look alike; without shaping, so
// that no ligature replaces letters when the text is read back or copied from the PDF.
QFont ReportFont()
{
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPointSize(10);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString DefaultPdfName(const QString& name)
{
    // The suffix is always appended; "water1" becomes "water1.pdf".
    return name + QStringLiteral(".pdf");
}

bool WriteReportPdf(const QString& path, const std::array<ReportGrid, 5>& grids, bool engl, QString& reason)
{
    // The document is made in memory and written with the project's atomic file write, which
    // notices a short write (a full disk): the old file stays whole when anything fails.
    QByteArray document;
    // This stays false when the painter cannot begin on the writer or cannot end cleanly.
    bool drawn = false;
    {
        // The inner scope destroys the painter, writer and buffer before the document bytes are
        // checked and written.
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // With zero margins, writer.width() and writer.height() are the whole A4 page in
        // ReportResolution dots, which is the area the layout and pagination fill.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(ReportResolution);
        writer.setTitle(QStringLiteral("nerix"));
        writer.setCreator(QStringLiteral("nerix"));
        QPainter painter;
        if (painter.begin(&writer)) {
            const QFont font = ReportFont();
            painter.setFont(font);
            // The metrics are taken on the writer, so widths and line height are in the PDF's dots
            // rather than screen pixels.
            const QFontMetrics fm(font, &writer);
            const int lh = fm.height();
            // LayoutReport positions the grids across the page width, using this font's advance to
            // measure text. PaginateReport then splits the drawings into pages of the writer's
            // height, one line height per row.
            const std::vector<ReportPage> pages =
                PaginateReport(LayoutReport(grids, writer.width(), lh,
                                            [&fm](const QString& text) { return fm.horizontalAdvance(text); }),
                               writer.height(), lh);
            for (size_t k = 0; k < pages.size(); ++k) {
                // The writer starts with one page open, so a new page is added only before each
                // later page.
                if (k > 0)
                    writer.newPage();
                for (const ReportDrawing& d : pages[k]) {
                    if (d.kind == ReportDrawing::Text) {
                        painter.setPen(d.colour);
                        // drawText takes a baseline point, so the ascent is added to the drawing's
                        // top y.
                        painter.drawText(QPoint(d.x1, d.y1 + fm.ascent()), d.text);
                    } else {
                        painter.setPen(QPen(d.colour, 4));
                        painter.drawLine(d.x1, d.y1, d.x2, d.y2);
                    }
                }
            }
            drawn = painter.end();
        }
    }
    // An empty document counts as a failure even when the painter ended normally.
    if (!drawn || document.isEmpty()) {
        reason = Tr(engl, "The PDF writer could not start.", "Der PDF-Schreiber konnte nicht starten.");
        return false;
    }
    // errno is cleared first so that a failure that sets no errno reports EIO's text rather than
    // an earlier, unrelated error.
    errno = 0;
    if (!WriteFileAtomic(QPathBytes(path), document.toStdString(), FileOf::User)) {
        reason = QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
        return false;
    }
    return true;
}

TFormPrint::TFormPrint(QWidget* owner, const QString& name) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("FormPrint"));
    {
        PAR par;
        PdfFolder = QPathText(par.Text("DIR_PDF"));
        Engl = par.IsSet("ENGL");
    }
    DefaultName = DefaultPdfName(name);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));
    ResetTaskDialog(TD);
    TD->setStandardButtons(QMessageBox::Ok);
    TD->setWindowTitle(QStringLiteral("  nerix"));
}

TFormPrint::~TFormPrint() = default;

void TFormPrint::PlaceOver(int left, int top, int width, int height)
{
    setGeometry(left, top, width, height);
}

QString TFormPrint::AskFile()
{
    SaveDialog->setWindowTitle(Tr(Engl, "Print to PDF", "Als PDF drucken"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);
    SaveDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    // The question before a file is replaced is asked after the choice (ConfirmOverwrite), the
    // same whether the dialog was shown or answered by a test.
    SaveDialog->setOption(QFileDialog::DontConfirmOverwrite, true);
    SaveDialog->setOption(QFileDialog::ReadOnly, false);
    SaveDialog->setDirectory(PdfFolder);
    SaveDialog->setDefaultSuffix(QStringLiteral("pdf"));
    // The default name is preselected inside the PDF folder.
    SaveDialog->selectFile(DefaultName);
    if (RunModal(*SaveDialog) != QDialog::Accepted)
        return QString();
    const QStringList files = SaveDialog->selectedFiles();
    // A cancelled dialog or an empty selection returns an empty text, which PrintToPdf treats as
    // no print.
    if (files.isEmpty() || files.first().isEmpty())
        return QString();
    QString path = files.first();
    // A name without an extension gets ".pdf"; for example, "report" becomes "report.pdf", while
    // "report.txt" keeps its suffix.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    // The path is made absolute and cleaned, so the overwrite check, the write and the messages
    // all use one spelling of it.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool TFormPrint::ConfirmOverwrite(const QString& path)
{
    if (!QFileInfo::exists(path))
        return true;
    QMessageBox box(this);
    box.setObjectName(QStringLiteral("OverwriteQuestion"));
    box.setWindowTitle(Tr(Engl, "Print to PDF", "Als PDF drucken"));
    box.setIcon(QMessageBox::Question);
    box.setText(Tr(Engl, "%1 already exists.\nDo you want to replace it?", "%1 ist schon vorhanden.\nMöchten Sie sie ersetzen?")
                    .arg(QFileInfo(path).fileName()));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // No is both the default and the escape button, so Enter or Esc keeps the existing file.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return RunModal(box) == QMessageBox::Yes;
}

void TFormPrint::ShowMessage(const QString& text, bool error)
{
    // The shared dialog is reset before each message, so no setting from an earlier message
    // carries over.
    ResetTaskDialog(TD);
    TD->setWindowTitle(QStringLiteral("  nerix"));
    TD->setStandardButtons(QMessageBox::Ok);
    TD->setIcon(error ? QMessageBox::Warning : QMessageBox::Information);
    TD->setText(text);
    TD->adjustSize();
    // The dialog is centred on this widget's geometry, which PlaceOver set to the calling window.
    TD->move(CenteredPos(x(), y(), width(), height(), TD->size()));
    RunModal(*TD);
}

bool TFormPrint::PrintToPdf(std::array<ReportGrid, 5>& grids)
{
    // ChosenPath stays empty on cancel or refusal. It is set before the write, so it names the
    // file even when writing fails.
    ChosenPath.clear();
    const QString path = AskFile();
    if (path.isEmpty() || !ConfirmOverwrite(path))
        return false;
    ChosenPath = path;
    // The header's "Input file:" row keeps the water's file name.
    QString reason;
    if (!WriteReportPdf(path, grids, Engl, reason)) {
        ShowMessage(Tr(Engl, "The PDF file could not be written:\n%1\n%2",
                         "Die PDF-Datei konnte nicht geschrieben werden:\n%1\n%2")
                        .arg(path, reason),
                    true);
        return false;
    }
    ShowMessage(Tr(Engl, "PDF file is successfully saved as\n", "PDF-Datei wurde gespeichert:\n") + path, false);
    return true;
}
