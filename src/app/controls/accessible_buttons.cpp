#include "app/controls/accessible_buttons.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QRadioButton>
#include <QToolButton>

namespace zelmora::app {

namespace {

QAccessible::Role RoleOf(QAbstractButton* button) {
    if (qobject_cast<QCheckBox*>(button)) return QAccessible::CheckBox;
    if (qobject_cast<QRadioButton*>(button)) return QAccessible::RadioButton;
    return QAccessible::Button;
}

class AccessibleButton : public QAccessibleWidget {
  public:
    explicit AccessibleButton(QAbstractButton* button)
        : QAccessibleWidget(button, RoleOf(button)) {}

    // The button's own caption before the base class's guess: inside a group box that
    // guess is the box's title, which would give every radio of the box one name.
    QString text(QAccessible::Text kind) const override {
        if (kind != QAccessible::Name || !Button()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        QString text = Button()->text();
        if (text.isEmpty()) text = Button()->toolTip();
        if (text.isEmpty()) return QAccessibleWidget::text(kind);
        return text.remove(QLatin1Char('&'));  // the accelerator's mark is not read out
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = Button()->isCheckable();
        state.checked = Button()->isChecked();
        if (Button()->isDown()) state.pressed = true;
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Button()->isEnabled()) names << pressAction();
        if (Button()->isEnabled() && Button()->isCheckable()) names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    // A click, deferred: a button whose click opens a modal window would otherwise hold
    // the screen reader's call until that window closes.
    void doAction(const QString& action) override {
        if (!Button()->isEnabled()) return;
        if (action == pressAction() || action == toggleAction())
            Button()->animateClick();
        else
            QAccessibleWidget::doAction(action);
    }

  private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// Tool buttons become checkable after they are made (the auto-search switch does), and an
// interface, once made, is kept: every tool button without a menu takes this form.
QAccessibleInterface* ButtonFactory(const QString&, QObject* object) {
    if (auto* tool = qobject_cast<QToolButton*>(object); tool && !tool->menu())
        return new AccessibleButton(tool);
    if (qobject_cast<QCheckBox*>(object) || qobject_cast<QRadioButton*>(object))
        return new AccessibleButton(static_cast<QAbstractButton*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibleButtons() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    QAccessible::installFactory(ButtonFactory);
}

}  // namespace zelmora::app
