#pragma once

#include "widgets/overlay_dialog.h"

#include <QImage>
#include <QString>

#include <optional>

class ButtonSpinner;
class CropArea;
class QLabel;
class QPushButton;
class Spinner;

// The dialog through which a picked picture enters the catalog: the user frames a square
// part of it and "Save" writes that part, at the picture's own resolution, to a new PNG
// file in the application-support folder. Closes with True (savedFile() then names the
// file) or with no value (close mark, "Cancel"); the picked file is never changed.
// Pictures over 8,000 x 8,000 pixels or 50 MB are refused before decoding.
class ImageCropDialog : public OverlayDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxSide = 8000;
    static constexpr qint64 kMaxBytes = 50LL * 1024 * 1024;

    ImageCropDialog(const QString &imageFile, QWidget *parent);

    // Decodes a picture within the limits; on refusal or failure a null image and the
    // reason in `error` (active language).
    static QImage loadLimited(const QString &file, QString *error = nullptr);

    CropArea *cropArea() const { return m_area; }
    bool isLoaded() const { return m_loaded; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &savedFile() const { return m_savedFile; }

public Q_SLOTS:
    void retranslate();
    // Writes the framed part; on failure shows "Error saving data" and stays open.
    void saveCroppedImage();

Q_SIGNALS:
    void cropped(const QString &file);

private:
    void load();
    void setSaving(bool saving);

    QString m_file;
    bool m_loaded = false;
    bool m_saving = false;
    std::optional<QString> m_savedFile;
    QString m_loadError;

    QLabel *m_title;
    QPushButton *m_close;
    CropArea *m_area;
    Spinner *m_spinner;
    QLabel *m_message;
    QLabel *m_hint;
    QPushButton *m_cancel;
    QPushButton *m_save;
    ButtonSpinner *m_saveSpinner;
};
