// The one list of the interpreter's core operations: each is written here once, with its index,
// mnemonic, operand shape and function, and the list is expanded wherever the operation set is
// needed: the binary operations' functions (core_ops.h), run_core_op's switch (core_ops.cpp),
// the slice loop's switch of operations it runs in place and the two loops over decoded
// operations (script_runner.cpp), the decoder's choice of what it pre-decodes and its handler
// slots (decoded_code.h, decoded_code.cpp), the operation indices (core_op_index.h), and the
// assembler's and disassembler's encoding (tools/vmasm/encoding.cpp).
//
// CORE_OP(index, name, shape, function)
//   index     the operation index (the low 16 bits of its group-1 word)
//   name      the assembler's mnemonic (a string)
//   shape     the words after the operation word, as vmasm::OpShape names them without its k:
//             None, Operand, TwoOperands, RawRegister, LabelAndOperand, Call
//   function  the operation, VmContext& -> result (0: failed); engine::ops::function, except
//             op_call (engine::op_call, the command dispatch)
// CORE_OP_BINARY(index, name, function, expression)
//   a plain binary operation (shape TwoOperands: destination, source); expression is the
//   destination's new value from `dst` (its value before) and `s` (the source value), both
//   uint32_t. Arithmetic wraps at 32 bits; signed operations convert through ops::as_int,
//   so that no overflow is undefined.
// CORE_OP_SLICE(index, name, shape, function)
//   an operation that may run a command, return, reset or end: the slice loop hands it to its
//   ordinary path, which reads the slice state again after it. Every other operation runs in
//   place and never yields or changes that state.
// An includer may leave CORE_OP_BINARY or CORE_OP_SLICE undefined: they expand as CORE_OP
// then. The list undefines all three at its end. Expanded inside namespace engine (or with
// the shape alone, in the tools).
//
// The jumps (jmp, jz) and nop have no expression: what they do is move the pc, which each loop
// over decoded operations keeps its own way (the back-to-back loop in a local), so each loop
// writes them itself.
//
// The order is the index order, and the order of the decoded loop's handler slots.
// No include guard: the list is meant to be expanded several times.

#ifndef CORE_OP_BINARY
#define CORE_OP_BINARY(index, name, function, expression) \
  CORE_OP(index, name, TwoOperands, function)
#endif
#ifndef CORE_OP_SLICE
#define CORE_OP_SLICE(index, name, shape, function) CORE_OP(index, name, shape, function)
#endif

// (clang-format would take `dst * s` and `dst & s` for declarations.)
// clang-format off
CORE_OP_BINARY(0x01, "mov", op_mov, s)
CORE_OP_BINARY(0x02, "add", op_add, dst + s)
CORE_OP_BINARY(0x03, "sub", op_sub, dst - s)
CORE_OP_BINARY(0x04, "mul", op_mul, dst * s)
// Division by zero leaves the destination as it was. INT_MIN / -1 has no 32-bit quotient: the
// wrapped value INT_MIN stands in for it (and 0 for its remainder).
CORE_OP_BINARY(0x05, "div", op_div,
               s == 0 ? dst
               : (dst == 0x80000000u && s == 0xFFFFFFFFu)
                   ? dst
                   : static_cast<uint32_t>(ops::as_int(dst) / ops::as_int(s)))
CORE_OP_BINARY(0x06, "and", op_and, dst & s)
CORE_OP_BINARY(0x07, "or", op_or, dst | s)
CORE_OP_BINARY(0x08, "xor", op_xor, dst ^ s)
CORE_OP(0x09, "jmp", Operand, op_jmp)
CORE_OP(0x0A, "jz", LabelAndOperand, op_jz)
CORE_OP(0x0B, "gosub", Operand, op_gosub)
CORE_OP_BINARY(0x0C, "eq", op_eq, static_cast<uint32_t>(dst == s))
CORE_OP_BINARY(0x0D, "ne", op_ne, static_cast<uint32_t>(dst != s))
CORE_OP_BINARY(0x0E, "le", op_le, static_cast<uint32_t>(ops::as_int(dst) <= ops::as_int(s)))
CORE_OP_BINARY(0x0F, "ge", op_ge, static_cast<uint32_t>(ops::as_int(dst) >= ops::as_int(s)))
CORE_OP_BINARY(0x10, "lt", op_lt, static_cast<uint32_t>(ops::as_int(dst) < ops::as_int(s)))
CORE_OP_BINARY(0x11, "gt", op_gt, static_cast<uint32_t>(ops::as_int(dst) > ops::as_int(s)))
CORE_OP_BINARY(0x12, "lor", op_lor, static_cast<uint32_t>(dst != 0 || s != 0))
CORE_OP_BINARY(0x13, "land", op_land, static_cast<uint32_t>(dst != 0 && s != 0))
CORE_OP(0x14, "not", RawRegister, op_not)
CORE_OP_SLICE(0x15, "end", None, op_end)
CORE_OP(0x16, "nop", None, op_nop)
CORE_OP_SLICE(0x17, "call", Call, op_call)
CORE_OP_SLICE(0x18, "ret", None, op_ret)
CORE_OP_SLICE(0x19, "reset", None, op_reset)
CORE_OP_BINARY(0x1A, "mod", op_mod,
               s == 0 ? dst
               : (dst == 0x80000000u && s == 0xFFFFFFFFu)
                   ? 0u
                   : static_cast<uint32_t>(ops::as_int(dst) % ops::as_int(s)))
CORE_OP_BINARY(0x1B, "shl", op_shl, dst << (s & 31))
CORE_OP_BINARY(0x1C, "sar", op_sar, static_cast<uint32_t>(ops::as_int(dst) >> (s & 31)))
CORE_OP(0x1D, "neg", RawRegister, op_neg)
CORE_OP(0x1E, "pop", Operand, op_pop)
CORE_OP(0x1F, "push", Operand, op_push)
CORE_OP(0x20, "enter", Operand, op_enter)
CORE_OP(0x21, "leave", Operand, op_leave)
// clang-format on

#undef CORE_OP
#undef CORE_OP_BINARY
#undef CORE_OP_SLICE
