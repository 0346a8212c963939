// Message boxes on the command line: texts go to the stream given (standard error: they are
// messages, not the command's result), and a question takes the answer the command's --yes
// already gave (the command refuses to start without it).
#pragma once

#include "platform/text/prompts.h"

#include <QTextStream>

namespace vemo::cli {

class ConsolePrompts final : public Prompts {
 public:
  explicit ConsolePrompts(QTextStream& out) : out_(out) {}
  PromptAnswer ask(const Prompt& prompt) override {
    out_ << prompt.text << '\n';
    out_.flush();
    return prompt.buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Yes;
  }

 private:
  QTextStream& out_;
};

}  // namespace vemo::cli
