// Message boxes on screen.
#include "ui/qt_prompts.h"

#include <QMessageBox>
#include <QPushButton>

namespace vemo {
namespace {

// A message without a title of its own is headed in the clerk's language, not by the
// program's name.
const QString kUntitled = QStringLiteral("提示");

// Exclamation maps to Qt's Warning. None, and any value the switch does not list, gives NoIcon.
QMessageBox::Icon box_icon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information:
      return QMessageBox::Information;
    case PromptIcon::Question:
      return QMessageBox::Question;
    case PromptIcon::Exclamation:
      return QMessageBox::Warning;
    case PromptIcon::Critical:
      return QMessageBox::Critical;
    case PromptIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

PromptAnswer QtPrompts::ask(const Prompt& prompt) {
  // An empty title is replaced by kUntitled.
  QMessageBox box(box_icon(prompt.icon), prompt.title.isEmpty() ? kUntitled : prompt.title,
                  prompt.text, QMessageBox::NoButton, parent_);
  if (prompt.buttons == PromptButtons::YesNo || prompt.buttons == PromptButtons::YesNoCancel) {
    QPushButton* yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QAbstractButton* no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // No is the escape button unless the Cancel added next takes that role.
    box.setEscapeButton(no);
    if (prompt.buttons == PromptButtons::YesNoCancel)
      box.setEscapeButton(box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole));
    // Enter answers Yes.
    box.setDefaultButton(yes);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // With no button clicked the answer is No.
    if (clicked == nullptr) return PromptAnswer::No;
    // Yes gives Yes, the Cancel button's reject role gives Cancel, and anything else gives No.
    switch (box.buttonRole(clicked)) {
      case QMessageBox::YesRole:
        return PromptAnswer::Yes;
      case QMessageBox::RejectRole:
        return PromptAnswer::Cancel;
      default:
        return PromptAnswer::No;
    }
  }
  // Any other button kind shows a single 确定, and the answer is Ok however the box was closed.
  box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
  box.exec();
  return PromptAnswer::Ok;
}

}  // namespace vemo
