// The script machine's own record, Machine: the code and its run state, the registers and
// memories, the stacks, the loaded tables and the save stream, and the run's words it shares
// with its neighbours (graphic.dat, the advance latch, the running flow, the pending step, the
// scene skip's timings). Every command handler receives the game's record, VmContext
// (program/game_state.h), which is a Machine with one member per neighbouring subsystem; the
// machine reaches its own part through machine(vm) and everything else through the neighbour
// tables (neighbours.h) and the words of neighbour_state.h.
//
// The record is built in the zero-filled task data of the main task (game_state_make), so every
// plain field starts at zero; the loaded graphic.dat and the scene skip's timings are a list
// and a map, built empty there and freed with the record.
//
// Thread: the game thread during the task pass, or the work thread while the work-thread
// runner owns the script (each instruction under the render lock). bRunning, bAsync, the end
// request, the flow id and the pending step are shared between those threads and are atomic.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/command_state.h"
#include "engine/formats/graphic_dat.h"
#include "engine/save_block/save_stream.h"
#include "engine/script_profile.h"
#include "orv/types.h"

namespace engine {

constexpr uint32_t kRegisterCount = 255;
constexpr uint32_t kUserMemoryCells = 1024;
constexpr uint32_t kSystemMemoryCells = 1024;
constexpr uint32_t kTempMemoryCells = 4096;
constexpr uint32_t kArgumentCells = 64;
constexpr uint32_t kFrameCells = 512;
constexpr uint32_t kPointStackSize = 32;
constexpr uint32_t kStringSlots = 16;
constexpr uint32_t kVarStringBytes = 2047;
constexpr uint32_t kTableHeaderBytes = 16;

// The four loaded tables, headers included; blocks from OrvMemoryAlloc held for the whole run.
struct ScriptFiles {
  uint8_t* pFileDat;
  uint8_t* pTextDat;
  uint8_t* pMemDat;
  uint8_t* pPointDat;
  uint32_t dwFileDatSize;
  uint32_t dwTextDatSize;
  uint32_t dwMemDatSize;
  uint32_t dwPointDatSize;
};

struct FrameStack {
  uint32_t dwEbp;
  uint32_t dwEsp;
  uint32_t cells[kFrameCells];
};

struct MemoryStack {
  uint32_t nDepth;
  uint32_t frames[32][256];
};

struct StringSlots {
  uint32_t nRing;
  char slots[kStringSlots][kVarStringBytes];
};

struct DecodedOp;

// The interpreter's record.
struct ScriptRunner {
  uint8_t* pCode;          // the whole Script.src image
  uint32_t dwCodeSize;     // its byte size; running ends when the pc equals it
  uint32_t dwPc;           // byte offset of the next code word
  uint32_t dwBase;         // 12: label offsets count from here
  uint32_t dwRestartPc;    // the entry offset, where a reset restarts
  uint32_t dwCommand;      // the word being run; the command id inside a command call
  uint32_t dwLastProcess;  // offset of the exit label from dwBase, 0 none
  std::atomic<uint32_t> bRunning;
  uint32_t bYield;
  std::atomic<uint32_t> bAsync;
  uint32_t dwPointStack[kPointStackSize];
  uint32_t dwPointCount;
  // Set once op_end has asked the program to end: from then on no runner executes another
  // instruction, in this slice or any later one.
  std::atomic<uint32_t> bEndRequested;
  // Instructions left before the runners ask again whether the program is ending (an end
  // asked for elsewhere: OrvEnd on another thread, the window's close, a signal).
  uint32_t dwEndPollLeft;
  // Set while the exit label runs (end_watch.h). The program is ending already then, so the
  // runners watch for what stops the label instead: a new request to end from outside (the
  // library's count of them was dwExitEndRequests when it began) or its time budget, spent at
  // the clock time dwExitDeadline.
  uint32_t bExitLabel;
  uint32_t dwExitEndRequests;
  uint32_t dwExitDeadline;
  // Set when a fetch would leave the code; the running slice then ends.
  uint32_t bFetchFault;
  // A bound on the instructions that both runners execute, for tools that run untrusted
  // scripts (the fuzz target): while bStepLimited is set, a runner stops when dwStepsLeft is 0
  // and counts it down per instruction. The game leaves it clear.
  uint32_t bStepLimited;
  uint32_t dwStepsLeft;
  // The pre-decoded form of pCode (decoded_code.h), one entry per code word; null: none.
  DecodedOp* pDecoded;
  uint32_t dwDecodedCount;
  // Words that are no instruction, stepped over since the game started or a save was loaded,
  // and the position of the first of them: a script that runs to the end of its code after
  // one is a damaged file, not one that forgot its end (end_watch.h).
  uint32_t dwBadWords;
  uint32_t dwFirstBadWordPc;
  // Set once the end of the code has been said (script_code_end). The script stands there for
  // good, and the script thread, a hook or the message handler, which come back to it every
  // frame, bring no new end. Cleared where the script starts again: a script loaded, vm_reset.
  uint32_t bCodeEndSaid;
};

// Words of several owners that steer a run (skip modes, save points, backlog, run batch).
struct RunState {
  uint32_t dwSpritePriorityBase;
  uint32_t dwKeyCancel[2];
  uint32_t dwKeyPushLog;
  uint8_t bSkip;
  uint32_t bAuto;
  uint32_t bSceneSkip;
  uint32_t dwSceneSkipArg;
  uint32_t bHistorySkip;
  uint32_t dwHistorySkipPc;
  uint32_t nRetPairs;  // (dwEbp, dwEsp) pairs that the next ret pops
  uint32_t dwSavePointMark;
  uint64_t qwSavePointValue;
  uint32_t dwSysMem509;
  uint32_t dwSysMem511;
  uint32_t dwBacklog[4];
  uint32_t dwRunStack[5];
  uint32_t dwVmValue;
  uint32_t dwBeginSkipMode;
  uint32_t dwBeginSkipKeys;
  // Set before a commit that keeps the layer transitions' own durations; every commit clears
  // it (run_no_wait).
  uint32_t bRunNoWait;
  // The clock at the start of the running scene skip, for the duration line of its cancel.
  uint32_t dwSceneSkipStart;
};

// Read marks: the entry-name list, the file-seen bits (2 per File.dat name) and the
// text-read bits (1 per text id); blocks from OrvMemoryAlloc.
struct SeenFlags {
  OrvHandle hEntryNames;
  uint8_t* lpFileSeen;
  uint8_t* lpTextRead;
  uint32_t dwFileSeenBytes;
  uint32_t dwTextReadBytes;
};

// The running wait of the wait commands; cleared by vm_reset, carried by no save.
struct WaitState {
  uint32_t dwStart;       // time stamp (ms) of the running wait
  uint32_t dwLength;      // ms; 0 no wait running, 0xFFFFFFFF endless
  uint32_t dwSyncLength;  // ms; 0 no sync wait running
  uint32_t dwSyncBase;    // time stamp set by wait_sync_begin
  uint32_t dwSavedMark;   // the length saved by wait_time_push, 0 none
  uint32_t dwSavedStart;
  uint32_t dwSavedLength;
  uint32_t dwFlags;     // nonzero: any skip bit ends the wait
  uint32_t bWaitClear;  // wait_clear cancelled a running wait
};

struct ScriptThreadRecord {
  uint32_t bExists;
  uint32_t bEnabled;
  uint32_t nRunning;
  uint32_t dwStart;
  uint32_t dwLabel;
};

struct MessageSlot {
  uint32_t bPosted;
  uint32_t dwParam;
};

struct MessageBlock {
  uint32_t bPending;
  uint32_t dwHandler;
  MessageSlot slots[8];
};

// The text layer's advance latch: enabled, latched advance bits, applies. It starts afresh
// at every click wait's start, event, load and reset.
struct AdvanceLatch {
  uint32_t bEnabled = 0;
  uint32_t dwLatched = 0;
  uint32_t bApplies = 1;
};

struct VmContext;

// A step the scheduler calls once per frame, with the game's record, instead of running the
// script (interpreter.h).
using AsyncStep = void (*)(VmContext& vm);

struct Machine {
  OrvHandle hRender;
  SaveStream save;
  WaitState wait;
  ScriptFiles files;
  uint32_t dwImmediate;  // receives an immediate operand
  uint32_t dwScratch;    // stands in for an operand cell outside its memory (reads 0)
  uint32_t argStack[kArgumentCells];
  uint32_t reg[kRegisterCount];
  uint32_t userMem[kUserMemoryCells];
  uint32_t tempMem[kTempMemoryCells];
  uint32_t sysMem[kSystemMemoryCells];
  FrameStack frame;
  // What the debug watch windows read (engine_init registers them): UserMemory, TempMemory,
  // SystemMemory, dwEbp, dwEsp.
  int32_t* debugPointers[5];
  int32_t nArgCount;
  uint32_t dwResultReg;
  MemoryStack memStack;
  StringSlots strings;
  OrvHandle hDataFiles;
  uint32_t dwDataFileSerial;  // the last data-file id handed out; ids are not reused
  ScriptRunner runner;
  uint32_t dwCurrentPc;
  OrvHandle hReturnStack;
  RunState run;
  ScriptThreadRecord thread;
  uint32_t dwRunWaitStart;
  uint32_t dwRunWaitLength;
  uint32_t dwMessageSpeedWait;
  MessageBlock messages;
  uint8_t textHookBytes[2];
  uint32_t textHookWords[2];
  uint32_t gestureTargets[8];
  uint32_t dwGesture;
  uint8_t bScriptFlag;  // set_script_flag; not saved
  SeenFlags seen;
  // What a bad string-slot number reads and writes: as large as a slot, so that a writer that
  // takes it for one cannot run past it.
  char szScratchSlot[kVarStringBytes];

  // ---- the run's words that the machine shares with its neighbours ----
  // They sit after the runner's fields, which the interpreter reads per instruction; these are
  // read at most once per command. graphic.dat: loaded by the engine start, read by every
  // loader of images (layers, buttons, the text window, the backlog), cleared at shutdown.
  layers::GraphicDat graphicDat;
  // The advance latch and the flow of the script that runs now (vm_services.h).
  AdvanceLatch advanceLatch;
  std::atomic<uint32_t> scriptThreadId{0};
  // The pending step of the frame, null when none (interpreter.h).
  std::atomic<AsyncStep> pendingAsyncStep{nullptr};
  ScriptProfile profile;
  // The general commands' own state (command_state.h): the last gesture, the append path, the
  // text list and the memory blocks, whose texts and lists start empty (their constructors do
  // no work) and whose buffers go back when the record ends. Last, out of the runner's way.
  CommandState commandState;
};

// VmContext, the game's record (program/game_state.h): a Machine, its first and only base, with
// its neighbours' records after it.

// The machine's part of the game's record. The machine lies at the start of VmContext (its only
// base, which game_state.cpp checks), so this is the same address seen as its base. It is
// inline because the interpreter reaches its registers through it on every instruction, and a
// plain cast: passed through std::launder the address hides from the optimizer that every
// machine(vm) of a function is the same record, which cost the command calls 8 %.
inline Machine& machine(VmContext& vm) {
  return *reinterpret_cast<Machine*>(&vm);
}
inline const Machine& machine(const VmContext& vm) {
  return *reinterpret_cast<const Machine*>(&vm);
}

// Channels of the ReturnStack list.
constexpr uint32_t kChannelDisplayOps = 1;
constexpr uint32_t kChannelReturns = 2;
constexpr uint32_t kChannelThreadMarkers = 3;

}  // namespace engine
