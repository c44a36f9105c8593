/*
 * Shows a stored document in a viewer dialog and ties the life of its PDF to that dialog. open()
 * runs the writer at once and goes on to present(), while presentWriting() starts without a path
 * and written() supplies it later. Both routes meet in presentOf(), where the print action, the
 * dialog's destruction and a keeper object hold one shared PreviewFile, so a path set late reaches
 * them all.
 */
#include "widgets/invoice_preview.h"

#include "l10n/s.h"
#include "providers/app_provider.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "utils/log_categories.h"
#include "widgets/document_viewer_dialog.h"
#include "widgets/floating_message.h"

#include <QDebug>
#include <QFile>
#include <memory>

QString InvoicePreview::freshFile()
{
    return AppPaths::supportFile(QStringLiteral("preview_") + BsonId::generate() + QStringLiteral(".pdf"));
}

ViewInvoice *InvoicePreview::open(AppProvider &app, QWidget *near, const Writer &writer)
{
    const QString path = freshFile();
    QString file;
    try {
        file = writer(path);
    } catch (const std::exception &error) {
        // The writer threw before it could answer a name, so the path given to it is the one to
        // clear.
        failed(near, QString::fromUtf8(error.what()), path);
        return nullptr;
    }
    return present(app, near, file);
}

void InvoicePreview::failed(QWidget *near, const QString &reason, const QString &path)
{
    qCWarning(lcPrint).noquote() << "Error generating the preview:" << reason;
    if (!path.isEmpty())
        QFile::remove(path);
    FloatingMessage::show(near, S::t("Error generating", "خطأ في إنشاء البيانات"), FloatingMessage::Kind::Error);
}

namespace {

// The file a preview shows, once there, and whether "Print" took it over; otherwise it
// goes with the dialog.
struct PreviewFile
{
    QString path;
    bool handedOver = false;
};

// Keeps the preview's file beside the dialog, for written().
class PreviewFileKeeper : public QObject
{
public:
    PreviewFileKeeper(std::shared_ptr<PreviewFile> file, QObject *parent) : QObject(parent), shown(std::move(file))
    {
        setObjectName(QStringLiteral("previewFile"));
    }
    const std::shared_ptr<PreviewFile> shown;
};

template <typename Source> ViewInvoice *presentOf(AppProvider &app, QWidget *near, Source source, const QString &file)
{
    auto shown = std::make_shared<PreviewFile>();
    shown->path = file;
    AppProvider *provider = &app;
    auto *dialog = new ViewInvoice(
        std::move(source),
        [provider, shown] {
            // Set before the call, so a dialog destroyed while printing starts already leaves the
            // file in place.
            shown->handedOver = true;
            provider->printPreviewed(shown->path);
        },
        S::t("Print", "طباعه"), near->window());
    // The provider is the context object: once it is gone this handler no longer runs. The
    // lambda's own share of the record keeps the path readable while the dialog is torn down.
    QObject::connect(dialog, &QObject::destroyed, provider, [shown] {
        if (!shown->handedOver && !shown->path.isEmpty())
            QFile::remove(shown->path);
    });
    new PreviewFileKeeper(shown, dialog);
    dialog->open();
    return dialog;
}

} // namespace

ViewInvoice *InvoicePreview::present(AppProvider &app, QWidget *near, const QString &file)
{
    return presentOf(app, near, file, file);
}

ViewInvoice *InvoicePreview::presentWriting(AppProvider &app, QWidget *near, std::shared_ptr<PdfParts> parts)
{
    return presentOf(app, near, std::move(parts), QString());
}

void InvoicePreview::written(ViewInvoice *preview, const QString &file)
{
    // The keeper has no Q_OBJECT macro, so findChild() cannot look for its type; it is found by
    // object name and then cast.
    const auto *keeper = dynamic_cast<PreviewFileKeeper *>(preview->findChild<QObject *>(QStringLiteral("previewFile")));
    if (!keeper) {
        // Without a keeper nothing would remove the file when the dialog closes, so it goes at
        // once.
        QFile::remove(file);
        return;
    }
    // The record comes first, so whatever setFile() sets off already finds the path.
    keeper->shown->path = file;
    preview->setFile(file);
}
