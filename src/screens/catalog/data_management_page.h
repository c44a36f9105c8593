#pragma once

#include <QWidget>

#include <functional>

class AppProvider;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class Router;

// The settings' data management page: export of the catalog through DataExportDialog,
// and import of a ".qpos" file picked here, pending for "/import" opened over the
// settings. After an export it shows the file with an action that shows it in the
// file manager.
class DataManagementPage : public QWidget
{
    Q_OBJECT

public:
    // The file picker, opened in a folder; tests put their own in its place. An empty
    // text: cancelled.
    using FilePicker = std::function<QString(QWidget *parent, const QString &folder)>;
    static void setFilePicker(FilePicker picker);

    DataManagementPage(AppProvider &app, Router &router, QWidget *parent = nullptr);

    // The path of the last export shown in the bar, if the bar is shown.
    QString shownExport() const;
    // Where the import's picker opens: the folder of the last export made from this
    // page, else the folder an export writes to by default.
    QString importFolder() const;

public Q_SLOTS:
    void retranslate();
    void exportData();
    void importData();

private:
    void showExported(const QString &filePath);

    AppProvider &m_app;
    Router &m_router;
    QString m_exported;
    QString m_exportFolder;

    QList<QLabel *> m_icons;
    QList<QLabel *> m_titles;
    QList<QLabel *> m_descriptions;
    QList<QPushButton *> m_buttons;
    QFrame *m_bar;
    QLabel *m_barText;
    QPushButton *m_openFolder;
    QTimer *m_barTimer;
};
