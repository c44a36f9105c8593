#pragma once

#include "models/item_unit.h"
#include "widgets/overlay_dialog.h"
#include "widgets/system_printers.h"

#include <QDate>

#include <optional>
#include <vector>

class AppProvider;
class QButtonGroup;
class QCalendarWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class SettingsSwitch;

// The preview of one label: the label's shape at 3.78 pixels per millimetre with the
// shop name, the item's name, the unit's serial as Code 128 and its price.
class LabelPreview : public QWidget
{
    Q_OBJECT

public:
    struct Content
    {
        QString shopName;
        QString itemName; // empty: not shown
        QString serial;
        std::optional<double> price;
        double widthMm = 50;
        double heightMm = 25;
    };
    static constexpr double kPixelsPerMm = 3.78;

    explicit LabelPreview(QWidget *parent = nullptr);
    void setContent(const std::optional<Content> &content);
    // The label's size in pixels and its text size (label height x 0.3, within 6 to 12).
    QSizeF labelSize() const;
    double textSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<Content> m_content;
};

// Prints barcode labels of one unit variation of an item: printer, unit, copies, what
// the label shows and its size, with a preview. "Print" needs a unit and a printer; a
// print writes a file of its own that the print job removes, and only then stores the
// printer and the label size for the next time.
class BarcodePrintDialog : public OverlayDialog
{
    Q_OBJECT

public:
    BarcodePrintDialog(AppProvider &app, std::vector<ItemUnit> units, const QString &itemName, QWidget *parent,
                       SystemPrinters::Lister printers = {});

    int copies() const { return m_copies; }
    double labelWidth() const { return m_widthMm; }
    double labelHeight() const { return m_heightMm; }
    const std::optional<QString> &printerAddress() const { return m_printer; }
    std::optional<ItemUnit> selectedUnit() const;
    LabelPreview *preview() const { return m_preview; }
    bool mayPrint() const;

public Q_SLOTS:
    void retranslate();
    void selectUnit(int index);
    void setPrinterAddress(const QString &address);
    // Copies from a typed text: a whole number above 0, else unchanged.
    void setCopiesText(const QString &text);
    void changeCopies(int step);
    void setShowDates(bool on);
    void setProductionDate(const QDate &date);
    void setExpiryDate(const QDate &date);
    void setLabelSize(double widthMm, double heightMm);
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildPrinterField();
    QWidget *buildUnits();
    QWidget *buildSettings();
    void refresh();
    void pickDate(bool production);

    AppProvider &m_app;
    std::vector<ItemUnit> m_units;
    QString m_itemName;
    SystemPrinters::Lister m_lister;
    QList<SystemPrinter> m_printers;
    std::optional<QString> m_printer;
    int m_unit = -1;
    int m_copies = 1;
    bool m_showName = true;
    bool m_showPrice = true;
    bool m_showDates = false;
    std::optional<QDate> m_production;
    std::optional<QDate> m_expiry;
    double m_widthMm = 50;
    double m_heightMm = 25;
    bool m_pickingProduction = true;

    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QPushButton *m_close = nullptr;
    QLabel *m_unitsTitle = nullptr;
    QLabel *m_printerTitle = nullptr;
    QComboBox *m_printerChoice = nullptr;
    QButtonGroup *m_unitGroup = nullptr;
    std::vector<QWidget *> m_unitCards;
    std::vector<QLabel *> m_unitNames;
    std::vector<QLabel *> m_unitTexts;
    QLabel *m_settingsTitle = nullptr;
    QLabel *m_quantityLabel = nullptr;
    QPushButton *m_minus = nullptr;
    QLineEdit *m_copiesField = nullptr;
    QPushButton *m_plus = nullptr;
    QLabel *m_showNameLabel = nullptr;
    SettingsSwitch *m_showNameSwitch = nullptr;
    QLabel *m_showPriceLabel = nullptr;
    SettingsSwitch *m_showPriceSwitch = nullptr;
    QLabel *m_showDatesLabel = nullptr;
    SettingsSwitch *m_showDatesSwitch = nullptr;
    QWidget *m_dates = nullptr;
    QPushButton *m_productionTile = nullptr;
    QPushButton *m_expiryTile = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_widthLabel = nullptr;
    QSlider *m_widthSlider = nullptr;
    QLabel *m_widthValue = nullptr;
    QLabel *m_heightLabel = nullptr;
    QSlider *m_heightSlider = nullptr;
    QLabel *m_heightValue = nullptr;
    QLabel *m_previewTitle = nullptr;
    LabelPreview *m_preview = nullptr;
    QLabel *m_noUnit = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_print = nullptr;
};
