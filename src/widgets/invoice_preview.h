#pragma once

#include <QString>

#include <functional>
#include <memory>

class AppProvider;
class PdfParts;
class QWidget;
class ViewInvoice;

// The preview of a stored document from the document lists: the document is written to
// a fresh file of its own, shown in ViewInvoice with "Print", and the file goes away
// with the preview: "Print" hands it to the primary printer to be removed once printed
// (removed at once without a printer); any other way of closing removes it.
namespace InvoicePreview {

// Writes the document into the given path and answers the file written; throws when
// the document cannot be built or written.
using Writer = std::function<QString(const QString &path)>;

// A new file path in the application-support folder, named after a fresh identifier.
QString freshFile();

// Writes and opens the preview over the window of `near`. A failure shows the red
// "Error generating" message, removes what was written and answers null.
ViewInvoice *open(AppProvider &app, QWidget *near, const Writer &writer);

// Opens the preview of a file already written (by a job off the interface thread,
// say); the file goes with the preview as above.
ViewInvoice *present(AppProvider &app, QWidget *near, const QString &file);

// Opens the preview of a document still being written (a report's first pages), shown
// from its parts as they come; "Print" waits for written().
ViewInvoice *presentWriting(AppProvider &app, QWidget *near, std::shared_ptr<PdfParts> parts);
// The file of a document that presentWriting() shows, written whole: it goes with the
// preview as above.
void written(ViewInvoice *preview, const QString &file);

// The red "Error generating" message over the window of `near`; removes `path` when
// given (what a failed writer may have left).
void failed(QWidget *near, const QString &reason, const QString &path = QString());

} // namespace InvoicePreview
