/*
 * Registers the font files with Qt and builds fonts from the family names Qt reports for them.
 * ensureLoaded(), families() and font() all go through loaded(), which does the work on first use,
 * so no set-up call has to come first.
 */
#include "documents/doc_fonts.h"

#include "documents/document_error.h"

#include <QFontDatabase>
#include <QImage>
#include <QTextLayout>

namespace {

struct Loaded
{
    QStringList families;
};

// Shapes a little Latin and Arabic text in both weights, so that the font faces are
// opened with the fonts rather than in the first document.
void warmUp(const QStringList &families)
{
    for (const bool bold : {false, true}) {
        // Built by hand because DocFonts::font() would enter loaded() again while its static is
        // still being initialised.
        QFont font;
        font.setFamilies(families);
        font.setPointSizeF(12);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setHintingPreference(QFont::PreferNoHinting);
        QTextLayout layout(QStringLiteral("Aa 1 عربي"), QFont(font, DocFonts::measureDevice()),
                           DocFonts::measureDevice());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
}

Loaded load()
{
    static const char *files[] = {
        ":/assets/fonts/NotoSans-Regular.ttf",
        ":/assets/fonts/NotoSans-Bold.ttf",
        ":/assets/fonts/NotoNaskhArabic-Regular.ttf",
        ":/assets/fonts/NotoNaskhArabic-Bold.ttf",
    };
    Loaded loaded;
    for (const char *file : files) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0)
            throw DocumentError(std::string("Cannot load the document font ") + file);
        // The regular and bold files of a typeface can report the same family, which is kept once.
        // The order matters: families listed earlier are preferred, later ones are fallbacks.
        for (const QString &family : QFontDatabase::applicationFontFamilies(id))
            if (!loaded.families.contains(family))
                loaded.families.append(family);
    }
    warmUp(loaded.families);
    return loaded;
}

const Loaded &loaded()
{
    // The language runs this once even with several threads calling. If load() throws, the static
    // stays unset and the next call tries again.
    static const Loaded fonts = load();
    return fonts;
}

} // namespace

namespace DocFonts {

void ensureLoaded()
{
    loaded();
}

QStringList families()
{
    return loaded().families;
}

QFont font(double size, bool bold)
{
    QFont f;
    f.setFamilies(loaded().families);
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    // Hinting would fit glyphs to the coarse 72 dots per inch grid, and text widths would no
    // longer scale evenly with the size.
    f.setHintingPreference(QFont::PreferNoHinting);
    return QFont(f, measureDevice());
}

QPaintDevice *measureDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        // QImage takes whole dots per metre: 72 / 0.0254 is about 2834.6, rounded to 2835.
        const int dotsPerMeter = qRound(72 / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

} // namespace DocFonts
