// The command lists: what start-up installs is what the assembler names, one entry per id.
#include <set>
#include <string>

#include "engine/command_list.h"
#include "program/command_lists.h"
#include "support/vm_fixture.h"
#include "vmasm/command_names.h"

namespace enginetest {
namespace {

struct Listed {
  uint32_t id;
  const char* name;
  int32_t argc;
};

// Every entry of every list, expanded from the one list of lists that the assembler's name
// table is made from as well.
#define LISTED_ENTRY(id, name, argc, handler, args, result, description) {id, name, argc},
#define LISTED_LIST(list) list(LISTED_ENTRY)
const Listed kListed[] = {VELMORA_COMMAND_LISTS(LISTED_LIST)};
#undef LISTED_LIST
#undef LISTED_ENTRY

class CommandLists : public VmTest {};

TEST_F(CommandLists, EveryEntryIsInstalledAndNamedOnceForTheAssembler) {
  std::set<uint32_t> ids;
  std::set<std::string> names;
  for (const Listed& e : kListed) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(ids.insert(e.id).second);
    EXPECT_TRUE(names.insert(e.name).second);
    EXPECT_NE(engine::command_lookup(e.id), nullptr);
    const vmasm::CommandName* named = vmasm::command_by_name(e.name);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->id, e.id);
    EXPECT_EQ(named->argc, e.argc);
    ASSERT_NE(vmasm::command_by_id(e.id), nullptr);
    EXPECT_STREQ(vmasm::command_by_id(e.id)->name, e.name);
  }
}

uint32_t handler_a(engine::VmContext&) {
  return 1;
}

TEST_F(CommandLists, AnIdWithoutAPlaceIsRefusedAndTheRestInstalled) {
  const engine::CommandEntry entries[] = {
      {0x180000, "past_the_groups", 0, handler_a, ""},
      {0x14FFFF, "past_the_group_end", 0, handler_a, ""},
      {0x140001, "abs", 1, handler_a, ""},
      {0x140002, "named_only", 1, nullptr, ""},
  };
  const engine::CommandHandler abs = engine::command_lookup(0x140001);
  const engine::CommandHandler sin = engine::command_lookup(0x140002);
  install(0x140001, abs);  // restored after the test
  EXPECT_FALSE(engine::command_list_install(engine::command_list(entries)));
  EXPECT_EQ(engine::command_lookup(0x140001), handler_a);
  EXPECT_EQ(engine::command_lookup(0x140002), sin);  // an entry without a handler leaves it
  EXPECT_EQ(engine::command_lookup(0x180000), nullptr);
}

}  // namespace
}  // namespace enginetest
