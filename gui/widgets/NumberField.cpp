// The one rule by which windows read typed numbers, and the field that follows it.
#include "gui/widgets/NumberField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>
#include <cmath>

namespace kavro {

// Places the message at the field's lower left corner, in screen coordinates as QToolTip expects.
void showRefusal(QWidget* field, const QString& message) {
    QToolTip::showText(field->mapToGlobal(QPoint(0, field->height())), message, field);
}

// Any separator other than a comma comes out as a point, so NumberRule deals with just these two.
char shownDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point == "," ? ',' : '.';
}

namespace {
bool isBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}
} // namespace

// Checks the text in one pass while building a copy with "." as its mark, which read() can parse
// in the C locale. `normalised` is written only when the answer is Number. With "," as separator,
// "1.000" is Ambiguous, but "1.00", ".500" and "1.000e3" are Numbers, since a thousands' mark has
// digits before it, exactly three after it and no exponent here.
NumberRule::Reading NumberRule::classify(const QString& text, QString* normalised) const {
    QString t;
    for (QChar c : text)
        if (!isBlank(c))
            t += c;
    const QChar own(separator_);
    const QChar other(separator_ == ',' ? '.' : ',');
    // sign, digits with one mark, exponent
    int i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    int digitsBefore = 0, digitsAfter = 0, marks = 0;
    QChar mark;
    QString plain = t.left(i);
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        const QChar c = t[i];
        // isDigit() also accepts the digits of other scripts; the bound of 128 keeps to 0 to 9.
        if (c.isDigit() && c.unicode() < 128) {
            (marks ? digitsAfter : digitsBefore) += 1;
            plain += c;
        } else if (c == own || c == other) {
            // Both separators count towards the same total, so "1.234,5" has two marks and is
            // refused below.
            ++marks;
            mark = c;
            plain += '.';
        } else {
            return Reading::Unreadable;
        }
    }
    // Digits on one side are enough: ",5" and "5," pass, while empty text, a lone sign or a lone
    // mark does not.
    if (marks > 1 || digitsBefore + digitsAfter == 0)
        return Reading::Unreadable;
    if (i < t.size()) { // the exponent: e, a sign, digits
        plain += 'e';
        int j = i + 1;
        if (j < t.size() && (t[j] == '+' || t[j] == '-'))
            plain += t[j++];
        // An exponent without digits, as in "1e" or "1e+", is refused.
        if (j == t.size())
            return Reading::Unreadable;
        for (; j < t.size(); ++j) {
            if (!t[j].isDigit() || t[j].unicode() >= 128)
                return Reading::Unreadable;
            plain += t[j];
        }
    }
    // "1.000" in German or "1,000" in English may be a thousand
    if (marks == 1 && mark == other && digitsAfter == 3 && digitsBefore > 0 && i == t.size())
        return Reading::Ambiguous;
    *normalised = plain;
    return Reading::Number;
}

std::optional<double> NumberRule::read(const QString& text) const {
    QString plain;
    if (classify(text, &plain) != Reading::Number)
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(plain, &ok);
    // Well-formed text can still be too large for a double, such as "1e999"; it gives no value
    // rather than infinity.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString NumberRule::problem(const QString& text) const {
    QString plain;
    const Reading reading = classify(text, &plain);
    const QString example = this->text(12.5, 1);
    if (reading == Reading::Ambiguous)
        return tr("\"%1\" could be read two ways. Type the number without a thousands' separator "
                  "and with \"%2\" as the decimal separator, for example %3.")
            .arg(text.trimmed(), QString(QChar(separator_)), example);
    // Asks read() as well, because a number that overflows passes classify() and still needs a
    // message.
    if (reading == Reading::Number && read(text))
        return {};
    return tr("\"%1\" is not a number. Type digits with \"%2\" as the decimal separator, for "
              "example %3.")
        .arg(text.trimmed(), QString(QChar(separator_)), example);
}

QString NumberRule::outside(double low, double high, int decimals) const {
    return tr("Type a number from %1 to %2.").arg(text(low, decimals), text(high, decimals));
}

QString NumberRule::text(double value, int decimals) const {
    QString t = QString::number(value, 'f', decimals);
    // The 'f' format writes no thousands' marks, so the one point there can be is the decimal one:
    // 12.5 becomes "12,5".
    if (separator_ != '.')
        t.replace('.', QChar(separator_));
    return t;
}

NumberField::NumberField(char separator, QWidget* parent)
    : QDoubleSpinBox(parent), rule_(separator) {
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

// The suffix is compared without its surrounding blanks, so with a suffix of " V" both "5 V" and
// "5V" leave the 5. The prefix has to match exactly at the start.
QString NumberField::bare(const QString& text) const {
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix()))
        t.remove(0, prefix().size());
    const QString end = suffix().trimmed();
    if (!end.isEmpty() && t.trimmed().endsWith(end))
        t = t.trimmed().chopped(end.size());
    return t;
}

// Never Invalid: a key typed is never thrown away, whatever it is.
QValidator::State NumberField::validate(QString& input, int&) const {
    // Unreadable and out-of-range text are both Intermediate: in a field from 0 to 100, "500" can
    // be typed but does not become the value.
    const auto v = rule_.read(bare(input));
    if (!v)
        return QValidator::Intermediate;
    return *v >= minimum() && *v <= maximum() ? QValidator::Acceptable : QValidator::Intermediate;
}

double NumberField::valueFromText(const QString& text) const {
    // Falls back on the present value, so unreadable text never changes it.
    return rule_.read(bare(text)).value_or(value());
}

QString NumberField::textFromValue(double value) const {
    return rule_.text(value, decimals());
}

// Leaves the text alone, so that the spin box cannot mend an entry into something the operator did
// not type.
void NumberField::fixup(QString&) const {}

QString NumberField::problem() const {
    const QString text = bare(lineEdit()->text());
    const QString unreadable = rule_.problem(text);
    if (!unreadable.isEmpty())
        return unreadable;
    // No message from the rule means that read() gave a value, so the optional holds one here.
    const double v = *rule_.read(text);
    if (v < minimum() || v > maximum())
        return rule_.outside(minimum(), maximum(), decimals());
    return {};
}

// True when the entry was refused, after showing the message and emitting the signal; callers then
// keep the key or focus change from the spin box's own handling.
bool NumberField::refuse() {
    const QString message = problem();
    if (message.isEmpty())
        return false;
    showRefusal(this, message);
    emit refused(message);
    return true;
}

void NumberField::keyPressEvent(QKeyEvent* event) {
    // A refused Enter is accepted and goes no further: the base class would put the previous value
    // over the text, and the key could reach a dialog's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && refuse()) {
        event->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void NumberField::focusOutEvent(QFocusEvent* event) {
    // Another window coming up (the message itself) is no attempt to leave the field.
    const bool away =
        event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    // Only a good entry goes to the spin box's handler, which interprets the text and would
    // replace a bad one with the last value. The bad one gets QWidget's plain handling instead.
    if (problem().isEmpty()) {
        QDoubleSpinBox::focusOutEvent(event);
        return;
    }
    QWidget::focusOutEvent(event); // the text stays for the operator to correct
    if (away)
        refuse();
}

} // namespace kavro
