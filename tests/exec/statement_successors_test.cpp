// The statement loop's links from a decoded statement to the one after it:
// a write into the text between them, or into the one after, made while no
// statement is looked up (here by the timer tick, which runs inside the
// statement poll), is seen at once, as with the caches off. (Line 10
// writes a byte of the program as it is, so that the watch on the whole
// program made when it was stored is gone.)
#include <string>

#include "core/program_store.h"
#include "exec/program_fixture.h"

namespace kvo::test {
namespace {

class StatementSuccessorTest : public ProgramTest {
 protected:
  // Runs the program with the first byte of `marker` (its first place in
  // line 20) turned into `to` by the first timer tick, on a clock started
  // afresh; what it printed and the error that stopped it.
  std::string run_with_tick_poke(const std::string& listing, const std::string& marker, char to) {
    load(listing);
    const uint16_t text = uint16_t(find_line(in, 20).position + kLineTextOffset);
    uint16_t at = text;
    auto marker_at = [&](uint16_t p) {
      for (char c : marker)
        if (in.mem.byte(p++) != uint8_t(c)) return false;
      return true;
    };
    while (!marker_at(at) && in.mem.byte(at) != kCR) at = uint16_t(at + 1);
    EXPECT_TRUE(marker_at(at)) << marker;
    bool poked = false;
    pc.clock.set_source(ClockSource::kVirtual);
    pc.clock.set_tick_handler([&] {
      if (!poked) in.mem.set_byte(at, uint8_t(to));
      poked = true;
    });
    run();
    EXPECT_TRUE(poked);
    return shown + " error " + std::to_string(error_number());
  }
};

TEST_F(StatementSuccessorTest, AWriteDuringThePollIsSeenByTheNextStatement) {
  const std::string listing =
      "10 AA%=0:BB%=0:CC%=0:?(TOP-1)=?(TOP-1):ON ERROR PRINT AA%;\" \";BB%;\" \";CC%:END\n"
      "20 FOR N%=1 TO 20000:AA%=N%:  BB%=N%:NEXT:PRINT AA%;\" \";BB%;\" \";CC%\n";
  const struct {
    const char* what;
    const char* marker;
    char to;
  } cases[] = {
      {"the next statement's first byte", "BB%", 'C'},  // CC% is assigned from then on
      {"the colon before it", ":  BB%", '+'},           // AA%=N%+  BB%=N%
      {"the space just before it", " BB%", 'Q'},        // QBB% is assigned from then on
      {"the colon before NEXT", ":\xED", 'Q'},          // BB%=N%Q... stops the loop
  };
  for (const auto& c : cases) {
    const std::string cached = run_with_tick_poke(listing, c.marker, c.to);
    in.caches.set_enabled(false);
    const std::string plain = run_with_tick_poke(listing, c.marker, c.to);
    in.caches.set_enabled(true);
    EXPECT_EQ(cached, plain) << c.what;
    EXPECT_EQ(plain.find("20000 20000 0"), std::string::npos) << c.what;  // the write came while the loop ran
  }
}

}  // namespace
}  // namespace kvo::test
