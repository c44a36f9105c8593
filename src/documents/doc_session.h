#pragma once

#include <QFont>
#include <QHash>
#include <QString>
#include <QTextLayout>

#include <memory>

// A text laid out for one width and size: its layout (glyphs kept) and what the text
// node reads of it. Never changed once made, so that texts alike can share it.
struct DocShapedText
{
    QTextLayout layout;
    double lineWidth = -1;
    double scale = 1;
    double naturalWidth = 0;
    double height = 0;
    int lines = 0; // lines painted (a text cut at its line count lays out more)
    bool softWrapped = false;
};

// What texts laid out the same way share: the line width, the size, the style.
struct DocShapeKey
{
    QString text;
    double lineWidth;
    double size;
    double letterSpacing;
    int maxLines;
    bool bold;
    bool oneLine;
    Qt::LayoutDirection direction;

    bool operator==(const DocShapeKey &other) const = default;
};
size_t qHash(const DocShapeKey &key, size_t seed = 0);

// The fonts and laid-out texts that the texts of documents share while a session is open
// on a thread: a text met again (a heading on every page, the same amount, unit or count
// in many rows) is shaped once. A PdfDocument opens one for its lifetime; a session
// opened while another is open on the same thread leaves the outer one in charge. All of
// it stays on its thread, with the fonts that thread loaded.
class DocSession
{
public:
    DocSession();
    ~DocSession();
    DocSession(const DocSession &) = delete;
    DocSession &operator=(const DocSession &) = delete;

    // The session open on this thread, or none.
    static DocSession *current();

    struct Face
    {
        QFont font;
        double ascent = 0;
        double descent = 0;
    };
    // The document font of a size in points (see DocFonts::font) with its line metrics.
    const Face &face(double size, bool bold);

    // A text laid out alike before, or none.
    std::shared_ptr<const DocShapedText> shaped(const DocShapeKey &key);
    void keep(const DocShapeKey &key, std::shared_ptr<const DocShapedText> text);

    // Texts kept at most: those not met again for a while are let go (texts met once,
    // such as invoice numbers, would grow it without end).
    static constexpr int kTextLimit = 4096;

private:
    bool m_installed = false;
    QHash<quint64, Face> m_faces;
    // Two generations: texts met since the last turn, and those of the turn before,
    // which go at the next turn unless met again.
    QHash<DocShapeKey, std::shared_ptr<const DocShapedText>> m_texts;
    QHash<DocShapeKey, std::shared_ptr<const DocShapedText>> m_older;
};
