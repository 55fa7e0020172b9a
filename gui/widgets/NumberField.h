#pragma once

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QString>
#include <optional>

namespace kavro {

// The decimal separator of the windows' language (the default locale the language's
// catalogues set), for every number a window shows or reads.
char shownDecimalSeparator();

// A refused entry's message, shown at the field.
void showRefusal(QWidget* field, const QString& message);

// How every window reads a number typed by the operator. The language's separator is the
// decimal separator; the other one ("." beside ",") is taken as well where it cannot be a
// thousands' separator, that is, where it is the only mark and is not followed by exactly
// three digits. Blanks are ignored, a sign and an exponent allowed; anything else is
// refused, with a message saying what is expected, and never silently cut.
class NumberRule {
    Q_DECLARE_TR_FUNCTIONS(kavro::NumberRule)
public:
    explicit NumberRule(char separator) : separator_(separator) {}

    std::optional<double> read(const QString& text) const;
    // Why `text` cannot be read, for the operator; empty when it can.
    QString problem(const QString& text) const;
    // A value read, but outside what the field takes.
    QString outside(double low, double high, int decimals) const;
    QString text(double value, int decimals) const;
    char separator() const { return separator_; }

private:
    enum class Reading { Number, Unreadable, Ambiguous };
    Reading classify(const QString& text, QString* normalised) const;

    char separator_;
};

// A number field with arrows (the spin box kind) that reads and shows its value by the
// NumberRule. Text it cannot read is kept for the operator to correct, the value stays as it
// was, and `refused` says why once per attempt (Enter, or leaving the field).
class NumberField : public QDoubleSpinBox {
    Q_OBJECT
public:
    NumberField(char separator, QWidget* parent = nullptr);

    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void fixup(QString& input) const override;
    // Why the text now in the field is not taken; empty when it is.
    QString problem() const;

signals:
    void refused(const QString& message);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString bare(const QString& text) const; // without prefix and suffix
    bool refuse();

    NumberRule rule_;
};

} // namespace kavro
