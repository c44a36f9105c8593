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

ViewInvoice *InvoicePreview::present(AppProvider &app, QWidget *near, const QString &file)
{
    // Whether "Print" took the file over; otherwise it goes with the dialog.
    auto handedOver = std::make_shared<bool>(false);
    AppProvider *provider = &app;
    auto *dialog = new ViewInvoice(
        file,
        [provider, file, handedOver] {
            *handedOver = true;
            provider->printPreviewed(file);
        },
        S::t("Print", "طباعه"), near->window());
    QObject::connect(dialog, &QObject::destroyed, provider, [file, handedOver] {
        if (!*handedOver)
            QFile::remove(file);
    });
    dialog->open();
    return dialog;
}
