// Prompt helpers and the headless answerers.
#include "platform/text/prompts.h"

#include "platform/text/log.h"

#include <cstdio>

namespace vemo {
namespace {

// A box without a Cancel button cannot be cancelled: closing it counts as No.
PromptAnswer answer_for(const Prompt& prompt, PromptAnswer answer) {
  // Both ask methods return Ok for an Ok box before calling this, so only YesNo and YesNoCancel
  // questions reach the check.
  if (answer == PromptAnswer::Cancel && prompt.buttons != PromptButtons::YesNoCancel)
    return PromptAnswer::No;
  return answer;
}

}  // namespace

void Prompts::tell(const QString& text, const QString& title, PromptIcon icon) {
  // The answer is dropped; neither answerer here spends a scripted or fixed answer on an Ok box.
  ask({text, title, PromptButtons::Ok, icon});
}

bool Prompts::confirm(const QString& text, const QString& title, PromptIcon icon) {
  return ask({text, title, PromptButtons::YesNo, icon}) == PromptAnswer::Yes;
}

ScriptedPrompts::ScriptedPrompts(std::deque<PromptAnswer> answers) : answers_(std::move(answers)) {}

PromptAnswer ScriptedPrompts::ask(const Prompt& prompt) {
  shown_.push_back(prompt);
  // Ok boxes are still recorded in shown_ but use no scripted answer, so a script lists answers to
  // questions only.
  if (prompt.buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  // With the script used up, confirm gets No and returns false.
  if (answers_.empty()) return PromptAnswer::No;
  const PromptAnswer answer = answers_.front();
  answers_.pop_front();
  return answer_for(prompt, answer);
}

QStringList ScriptedPrompts::texts() const {
  QStringList result;
  for (const Prompt& p : shown_) result << p.text;
  return result;
}

FixedAnswerPrompts::FixedAnswerPrompts(PromptAnswer answer, bool echo)
    : answer_(answer), echo_(echo) {}

PromptAnswer FixedAnswerPrompts::ask(const Prompt& prompt) {
  log_debug(QStringLiteral("prompt"), prompt.title + QStringLiteral(": ") + prompt.text);
  // The log line carries the title as well; stderr gets only the trimmed text, as UTF-8.
  if (echo_) std::fprintf(stderr, "%s\n", prompt.text.trimmed().toUtf8().constData());
  if (prompt.buttons == PromptButtons::Ok) return PromptAnswer::Ok;
  return answer_for(prompt, answer_);
}

}  // namespace vemo
