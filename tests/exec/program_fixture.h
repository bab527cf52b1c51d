// A started interpreter holding a program given as a listing, run as RUN
// runs it, with what reached the screen and the error that stopped it.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/errors.h"
#include "core/program_loader.h"
#include "core/startup.h"
#include "exec/simple_statements.h"
#include "exec/statement_loop.h"
#include "pc/pc_model.h"

namespace kvo::test {

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : in(pc) {
    pc.teletype.connect([this](uint8_t c) {
      if (c != '\r') shown += char(c);
    });
    start_up(in, "");
  }

  // Loads the listing (LF line ends) as LOAD would.
  void load(const std::string& listing) {
    ProgramImage image = examine_program_file(in, {reinterpret_cast<const uint8_t*>(listing.data()), listing.size()});
    ASSERT_TRUE(image.ok()) << describe_listing_problem(image.problem);
    install_program(in, image.bytes);
  }

  // Runs the program from its first line as RUN does, until it returns to
  // the prompt; the untrapped error that stopped it, if any, is in `error`.
  void run() {
    shown.clear();
    error.reset();
    prepare_run(in);
    try {
      statement_loop(in, next_line(in, in.ws.page()), 0x10000);
    } catch (const PromptRestart&) {
    } catch (const BasicError& e) {
      error = e;
      in.ws.set_erl(0);
    }
  }

  int error_number() const { return error ? error->number : -1; }

  PcModel pc;
  Interpreter in;
  std::string shown;  // screen text, CR LF as LF
  std::optional<BasicError> error;
};

}  // namespace kvo::test
