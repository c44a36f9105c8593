#pragma once

#include "models/export_metadata.h"
#include "models/import_result.h"
#include "services/import_service.h"

#include <QWidget>

#include <optional>

class AppProvider;
class ImportResultList;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class ProgressRing;
class Router;
class Spinner;
class TitleBar;

// The screen of route "/import-preview": what the pending catalog file holds, the
// rule for duplicates, the import with its progress, and its outcome. The file is
// read, verified and imported off the interface thread (ImportService::startImport);
// the progress says what the import is doing. The outcome shows its counts, and the
// rows it lists (each with its reason) under their count in a list that lays out only
// what is in view, however many there are.
class ImportPreviewScreen : public QWidget
{
    Q_OBJECT

public:
    ImportPreviewScreen(AppProvider &app, Router &router, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isImporting() const { return m_importing; }
    ConflictResolution resolution() const { return m_resolution; }
    const std::optional<ExportMetadata> &header() const { return m_header; }
    const std::optional<QString> &errorText() const { return m_error; }
    const std::optional<ImportResult> &result() const { return m_result; }
    double progress() const { return m_progress; }
    QString statusText() const { return m_status; }

public Q_SLOTS:
    void retranslate();
    void setResolution(ConflictResolution resolution);
    void startImport();

private:
    QWidget *buildPreview();
    QWidget *buildResult();
    QWidget *buildError();
    void loadHeader();
    void setStep(double progress, const QString &status);
    void showProgress(ImportStep step, double rows);
    void finishImport(const ImportResult &result);
    void failImport(const QString &text);
    void leave(bool forgetFile);
    // Shows the state: the page, the progress or the buttons, the choice, the texts that
    // follow the state and the result.
    void refresh();
    // The texts that follow the state (the header's, the choice's marks, the step, the
    // failure), in the interface's language.
    void showTexts();
    void refreshResult();

    AppProvider &m_app;
    Router &m_router;
    bool m_loading = true;
    std::optional<ExportMetadata> m_header;
    std::optional<QString> m_error;
    ConflictResolution m_resolution = ConflictResolution::skip;
    bool m_importing = false;
    double m_progress = 0;
    QString m_status;
    std::optional<ImportResult> m_result;

    TitleBar *m_titleBar;
    QStackedWidget *m_views;
    Spinner *m_loadingSpinner;
    // Preview view.
    QWidget *m_preview;
    QLabel *m_previewSymbol;
    QLabel *m_previewTitle;
    QLabel *m_exportedFrom;
    QLabel *m_exportedOn;
    QLabel *m_dataTitle;
    QList<QLabel *> m_tileIcons;
    QList<QLabel *> m_tileNumbers;
    QList<QLabel *> m_tileLabels;
    QLabel *m_conflictTitle;
    QList<QPushButton *> m_options;
    QFrame *m_progressCard;
    ProgressRing *m_ring;
    QLabel *m_statusLabel;
    QWidget *m_buttons;
    QPushButton *m_cancel;
    QPushButton *m_start;
    // Result view.
    QWidget *m_resultView;
    QLabel *m_resultSymbol;
    QLabel *m_resultTitle;
    QWidget *m_resultRows;
    QVBoxLayout *m_resultRowsLayout;
    QFrame *m_resultMessage;
    QLabel *m_resultMessageIcon;
    QLabel *m_resultMessageText;
    ImportResultList *m_resultErrors;
    QPushButton *m_done;
    // Error view.
    QWidget *m_errorView;
    QLabel *m_errorSymbol;
    QLabel *m_errorTitle;
    QLabel *m_errorText;
    QPushButton *m_close;
};
