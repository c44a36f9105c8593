/*
 * Loads an image within set limits, lets the user choose a rectangle and writes it as a new PNG
 * into the program's support folder. The constructor builds the card and leaves the decoding to
 * load(), which hands the image to the crop area and only then enables saving. saveCroppedImage()
 * writes the file, emits cropped() with its path and closes with True; the close and cancel
 * buttons end with NoValue. m_loaded and m_saving gate these steps, and setSaving() keeps buttons,
 * spinner and texts in step with m_saving.
 */
#include "widgets/image_crop_dialog.h"

#include "widgets/theme.h"
#include "l10n/s.h"
#include "utils/app_paths.h"
#include "utils/bson_id.h"
#include "widgets/button_spinner.h"
#include "widgets/crop_area.h"
#include "widgets/dialog_header.h"
#include "widgets/floating_message.h"
#include "widgets/form_parts.h"
#include "widgets/glyphs.h"
#include "widgets/line_icons.h"
#include "widgets/spinner.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

using Theme::Swatch;

// Checks go from cheap to costly: the file's size before it is opened, the size in its header
// before decoding, then the decoded image. A failure gives a null image and puts the reason in
// `error` where one is passed; success leaves `error` untouched.
QImage ImageCropDialog::loadLimited(const QString &file, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    const QFileInfo info(file);
    if (!info.isFile())
        return fail(S::t("The image could not be read", "تعذرت قراءة الصورة"));
    const QString tooLarge = S::t("The image is too large (over 8000 × 8000 pixels or 50 MB)",
                                  "الصورة كبيرة جداً (أكثر من 8000 × 8000 بكسل أو 50 ميغابايت)");
    if (info.size() > kMaxBytes)
        return fail(tooLarge);
    QImageReader reader(file);
    // Turns the image as its stored orientation asks, so the user crops it upright. The size read
    // below is the one before turning; a quarter turn only swaps the sides, and both have the same
    // limit.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Some formats cannot tell their size without decoding; such a file is refused here, as its
    // size could not be checked beforehand.
    if (!size.isValid())
        return fail(S::t("The image could not be read", "تعذرت قراءة الصورة"));
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        return fail(tooLarge);
    QImage image = reader.read();
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide)
        return fail(S::t("The image could not be read", "تعذرت قراءة الصورة"));
    return image;
}

// The button spinner is handed m_save, so m_save must stay declared before m_saveSpinner in the
// class: members are initialised in the order of declaration, whatever the order of this list.
ImageCropDialog::ImageCropDialog(const QString &imageFile, QWidget *parent)
    : OverlayDialog(parent)
    , m_file(imageFile)
    , m_title(new QLabel)
    , m_close(new QPushButton)
    , m_area(new CropArea)
    , m_spinner(new Spinner(Theme::primary, 40))
    , m_message(new QLabel)
    , m_hint(new QLabel)
    , m_cancel(new QPushButton)
    , m_save(new QPushButton)
    , m_saveSpinner(new ButtonSpinner(m_save, this))
{
    setObjectName(QStringLiteral("imageCropDialog"));
    setCardWidthRange(500, 650);
    setOpeningAnimation(400, QEasingCurve::InOutCubic, 1.0, 0, QEasingCurve::Linear);
    card()->setStyleSheet(QStringLiteral("QFrame#dialogCard { background: white; border-radius: 16px; }"));
    card()->setMinimumHeight(500);
    card()->setMaximumHeight(700);

    auto *cropIcon = new QLabel;
    cropIcon->setPixmap(LineIcons::pixmap(LineIcon::Crop, Qt::white, 24));
    m_title->setObjectName(QStringLiteral("cropTitle"));
    m_close->setIcon(Glyphs::icon(Glyph::Close, Qt::white, 20));
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; border-radius: 16px; background: rgba(255, 255, 255, 40); }"));
    QFrame *header = DialogHeader::build(QStringLiteral("cropHeader"), Theme::primary, Theme::primaryDark, cropIcon,
                                         m_title, m_close, 0);
    header->setFixedHeight(60);

    auto *stage = new QWidget;
    auto *stack = new QStackedLayout(stage);
    // Crop area, spinner box and message share the same space and can show together, where the
    // default mode shows one page at a time; load() hides the spinner box and shows the message
    // itself.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_message->setObjectName(QStringLiteral("cropMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1; font-weight: 600; padding: 20px;")
                                 .arg(Theme::cssColor(Theme::shade(Swatch::Red, 700))));
    m_message->hide();
    auto *spinnerBox = new QWidget;
    auto *spinnerLayout = new QVBoxLayout(spinnerBox);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    stack->addWidget(m_area);
    stack->addWidget(spinnerBox);
    stack->addWidget(m_message);
    // The spinner box and the message each cover the whole stage; with this attribute neither
    // takes the presses and drags meant for the crop area.
    spinnerBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);

    auto *hintRow = new QHBoxLayout;
    auto *info = new QLabel;
    info->setPixmap(LineIcons::pixmap(LineIcon::Info, Theme::shade(Swatch::Grey, 600), 18));
    m_hint->setObjectName(QStringLiteral("cropHint"));
    m_hint->setWordWrap(true);
    m_hint->setStyleSheet(QStringLiteral("color: %1; font-style: italic; font-size: 13px;")
                              .arg(Theme::cssColor(Theme::shade(Swatch::Grey, 700))));
    hintRow->addWidget(info);
    hintRow->addWidget(m_hint, 1);

    m_cancel->setIcon(Glyphs::icon(Glyph::Close, Theme::shade(Swatch::Grey, 700), 18));
    // Designated initialisers must keep the order of FooterStyle's fields. Those left out keep
    // their defaults, so the buttons are at least 44 pixels high and the save button has the
    // primary colour.
    QHBoxLayout *buttons =
        FormParts::footer(m_cancel, m_save, {.greyCancelWhenDisabled = false, .saveDisabled = Theme::primaryLight});

    auto *body = new QVBoxLayout;
    body->setContentsMargins(20, 16, 20, 20);
    body->setSpacing(12);
    body->addWidget(stage, 1);
    body->addLayout(hintRow);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addLayout(body, 1);

    connect(m_close, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            done(NoValue);
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (!m_saving)
            done(NoValue);
    });
    connect(m_save, &QPushButton::clicked, this, [this] { saveCroppedImage(); });

    // Stays disabled until load() has an image, and for good when the image is refused.
    m_save->setEnabled(false);
    retranslate();
    // Decoded once the dialog is up, the spinner showing meanwhile.
    QTimer::singleShot(0, this, [this] { load(); });
}

void ImageCropDialog::load()
{
    // The dialog may have been closed before the event loop came to this call.
    if (m_loaded || isClosed())
        return;
    const QImage image = loadLimited(m_file, &m_loadError);
    // The layout made the spinner's box its parent; hiding the box takes the whole layer away.
    m_spinner->parentWidget()->hide();
    // Set before the result is looked at, so a refused file counts as loaded too and is not tried
    // again.
    m_loaded = true;
    if (image.isNull()) {
        m_message->setText(m_loadError);
        m_message->show();
        return;
    }
    m_area->setImage(image);
    m_save->setEnabled(true);
}

void ImageCropDialog::retranslate()
{
    m_title->setText(QStringLiteral("Crop Image"));
    m_hint->setText(QStringLiteral("Drag corners to adjust crop area. Pinch or scroll to zoom."));
    m_cancel->setText(S::t("Cancel", "إلغاء"));
    m_save->setText(m_saving ? S::t("Saving...", "جارِ الحفظ...") : S::t("Save", "حفظ"));
    // The icon is left alone during a save and put back by the first call after it.
    if (!m_saving)
        m_save->setIcon(LineIcons::icon(LineIcon::Save, Qt::white, 18));
}

void ImageCropDialog::setSaving(bool saving)
{
    m_saving = saving;
    m_close->setEnabled(!saving);
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    if (saving)
        m_saveSpinner->start();
    else
        m_saveSpinner->stop();
    // Comes last because the save button's text and icon depend on m_saving, and the icon is set
    // again only after the spinner has been stopped.
    retranslate();
}

void ImageCropDialog::saveCroppedImage()
{
    if (m_saving || isClosed() || !m_loaded)
        return;
    setSaving(true);
    bool ok = false;
    QString target;
    try {
        const QString dir = AppPaths::supportDir();
        const QImage &image = m_area->image();
        const QRect rect = m_area->cropRect();
        // The folder is not created here: a missing folder, no image or an empty rectangle leaves
        // `ok` false and ends in the same message as a failed write.
        if (!dir.isEmpty() && QDir(dir).exists() && !image.isNull() && !rect.isEmpty()) {
            target = QDir(dir).filePath(BsonId::generate() + QStringLiteral(".png"));
            // Encoded in memory first, so a failed encoding leaves no file behind.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.copy(rect).save(&buffer, "PNG")) {
                QFile file(target);
                // NewOnly makes the opening fail if the name is already taken, so an existing file
                // is not overwritten.
                if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                    // A short write, an error (-1) or a failed flush, on a full disk for instance,
                    // counts as a failure; the file is then closed and removed so that no partial
                    // image remains.
                    ok = file.write(bytes) == bytes.size() && file.flush();
                    file.close();
                    if (!ok)
                        file.remove();
                }
            }
        }
    } catch (const std::exception &) {
        ok = false;
    }
    if (isClosed())
        return;
    // The dialog stays open with its image, and the buttons come back so that the user can try
    // again or cancel.
    if (!ok) {
        FloatingMessage::show(this, S::t("Error saving data", "خطأ في حفظ البيانات"), FloatingMessage::Kind::Error, 3000);
        setSaving(false);
        return;
    }
    // Stored before the signal, so a slot that asks the dialog for the file already finds it.
    // m_saving stays set on this path, which keeps the buttons disabled while the dialog closes.
    m_savedFile = target;
    Q_EMIT cropped(target);
    done(True);
}
