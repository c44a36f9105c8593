#pragma once

#include "models/export_metadata.h"
#include "widgets/overlay_dialog.h"

#include <QDate>
#include <functional>
#include <optional>

class AppProvider;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

// The dialog in which the catalog is exported to a ".qpos" file: the counts that the
// file will carry, the file's name (".qpos" added) and folder (the documents folder
// unless another is chosen). A successful export closes it (closedWith true) and
// reports the file through exported().
class DataExportDialog : public OverlayDialog
{
    Q_OBJECT

public:
    // The folder chooser; tests put their own in its place.
    using FolderChooser = std::function<QString(QWidget *parent)>;
    static void setFolderChooser(FolderChooser chooser);

    DataExportDialog(AppProvider &app, QWidget *parent);

    // "catalog_" and the date's year, month and day as digits.
    static QString defaultFileName(const QDate &day);

    bool isLoading() const { return m_loading; }
    bool isExporting() const { return m_exporting; }
    const std::optional<ExportMetadata> &preview() const { return m_preview; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<QString> &folder() const { return m_folder; }

public Q_SLOTS:
    void retranslate();
    void chooseFolder();
    void exportCatalog();

Q_SIGNALS:
    void exported(const QString &filePath);

private:
    void loadPreview();
    void runExport(const QString &name);
    void refresh();

    AppProvider &m_app;
    bool m_loading = true;
    bool m_exporting = false;
    std::optional<ExportMetadata> m_preview;
    std::optional<QString> m_error;
    std::optional<QString> m_folder;

    QLabel *m_headerIcon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QPushButton *m_close;
    QFrame *m_errorBox;
    QLabel *m_errorText;
    Spinner *m_loadingSpinner;
    QWidget *m_previewPart;
    QLabel *m_previewTitle;
    QList<QLabel *> m_tileIcons;
    QList<QLabel *> m_tileNumbers;
    QList<QLabel *> m_tileLabels;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_locationLabel;
    QPushButton *m_location;
    QPushButton *m_cancel;
    QPushButton *m_export;
    Spinner *m_exportSpinner;
};
