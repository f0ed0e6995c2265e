#pragma once
// What typing can put into an input field whose restriction names the
// characters it takes: "0-9", "A-Za-z", "^" before characters to exclude
// (each "^" switches between taking and excluding), "\\" to escape. The live
// view's fields and the headless terminal's typing follow this one rule.
#include <QString>
#include <QValidator>

namespace ui::qt {

// True when ch may be typed under restrict (an empty one takes anything).
bool restrictionAllows(const QString& restrict, QChar ch);

// Refuses an edit that holds a character the restriction does not take.
class RestrictionValidator final : public QValidator {
public:
    RestrictionValidator(QString restrict, QObject* parent) : QValidator(parent), restrict_(std::move(restrict)) {}
    const QString& restriction() const { return restrict_; }
    State validate(QString& input, int& pos) const override;

private:
    QString restrict_;
};

}  // namespace ui::qt
