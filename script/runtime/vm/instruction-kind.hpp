/*
 * Defines the virtual machine's instruction set as one macro list, from which both the numeric
 * constants and the table behind the lookup functions are made. The list takes three macros as
 * arguments, so its user decides what an entry turns into: an enumerator here, a table row in the
 * builder. Adding or renaming an entry therefore changes constants and table together, while the
 * range constants have to be raised by hand when a number passes the end. A caller goes from a
 * kind's number to its row, and from there to the operand form and the procedure.
 */
#pragma once

#include "script/runtime/vm/instruction.hpp"

#include <cstdint>
#include <string>

// Every kind of instruction, once, by number, name and operand form. KIND runs the procedure
// "instruction" + name; SHARED names a procedure that several kinds run with different
// operands; REQUEST is understood by the assembler but makes no instruction. Numbers missing
// here are refused. The numbers are part of the contract and never change.
#define NUVRA_INSTRUCTION_KINDS(KIND, SHARED, REQUEST)                                                       \
    KIND(1, Nop, None)                                                                                       \
    SHARED(2, Label, Nop, None)                                                                              \
    KIND(3, PushUndefined, None)                                                                             \
    KIND(4, PushGlobal, Symbol)                                                                              \
    SHARED(5, PushNumber, PushConstant, Number)                                                              \
    SHARED(6, PushNotANumber, PushConstant, NotANumber)                                                      \
    SHARED(7, PushInfinity, PushConstant, Infinity)                                                          \
    KIND(8, Assign, None)                                                                                    \
    KIND(9, Equal, None)                                                                                     \
    KIND(10, StrictEqual, None)                                                                              \
    KIND(11, Add, None)                                                                                      \
    KIND(12, Subtract, None)                                                                                 \
    KIND(13, ToNumber, None)                                                                                 \
    KIND(14, Multiply, None)                                                                                 \
    KIND(15, Divide, None)                                                                                   \
    KIND(16, Modulo, None)                                                                                   \
    KIND(17, NotEqual, None)                                                                                 \
    KIND(18, StrictNotEqual, None)                                                                           \
    KIND(19, Not, None)                                                                                      \
    KIND(20, LessOrEqual, None)                                                                              \
    KIND(21, Less, None)                                                                                     \
    KIND(22, GreaterOrEqual, None)                                                                           \
    KIND(23, Greater, None)                                                                                  \
    KIND(24, LogicalOr, None)                                                                                \
    KIND(25, BitOr, None)                                                                                    \
    KIND(26, LogicalAnd, None)                                                                               \
    KIND(27, BitAnd, None)                                                                                   \
    KIND(28, BitNot, None)                                                                                   \
    KIND(29, ShiftLeft, None)                                                                                \
    KIND(30, ShiftRight, None)                                                                               \
    KIND(31, ShiftRightUnsigned, None)                                                                       \
    KIND(32, BitXor, None)                                                                                   \
    KIND(33, AssignAdd, None)                                                                                \
    KIND(34, AssignSubtract, None)                                                                           \
    KIND(35, AssignModulo, None)                                                                             \
    KIND(36, AssignDivide, None)                                                                             \
    KIND(37, AssignMultiply, None)                                                                           \
    KIND(38, AssignBitOr, None)                                                                              \
    KIND(39, AssignBitAnd, None)                                                                             \
    KIND(40, AssignShiftLeft, None)                                                                          \
    KIND(41, AssignShiftRight, None)                                                                         \
    KIND(42, AssignShiftRightUnsigned, None)                                                                 \
    KIND(43, AssignBitXor, None)                                                                             \
    KIND(45, In, None)                                                                                       \
    KIND(46, Member, Symbol)                                                                                 \
    KIND(47, EnterBlock, None)                                                                               \
    KIND(48, LeaveBlock, None)                                                                               \
    KIND(49, JumpIfFalse, Target)                                                                            \
    KIND(50, Jump, Target)                                                                                   \
    KIND(51, SetBreak, Target)                                                                               \
    KIND(52, SetContinue, Target)                                                                            \
    KIND(53, Break, None)                                                                                    \
    KIND(54, Continue, None)                                                                                 \
    KIND(55, JumpIfTrue, Target)                                                                             \
    KIND(56, Case, None)                                                                                     \
    KIND(57, Pop, None)                                                                                      \
    KIND(58, PushNull, None)                                                                                 \
    KIND(59, Function, Function)                                                                             \
    KIND(60, Return, None)                                                                                   \
    KIND(61, SetCatch, Target)                                                                               \
    KIND(62, SetFinally, Target)                                                                             \
    KIND(63, Throw, None)                                                                                    \
    KIND(64, PopThis, None)                                                                                  \
    KIND(65, PushThis, None)                                                                                 \
    SHARED(66, PushString, PushConstant, String)                                                             \
    KIND(67, SetBreakAfterFinally, Target)                                                                   \
    KIND(68, SetContinueAfterFinally, Target)                                                                \
    KIND(69, SetReturnAfterFinally, Target)                                                                  \
    KIND(70, SetThrowAfterFinally, Target)                                                                   \
    KIND(71, EnterFunction, None)                                                                            \
    KIND(72, AssignPop, None)                                                                                \
    KIND(73, Element, None)                                                                                  \
    KIND(74, NewArray, None)                                                                                 \
    KIND(75, Append, None)                                                                                   \
    KIND(76, AppendKeepValue, None)                                                                          \
    KIND(77, ReferenceGlobal, Symbol)                                                                        \
    KIND(78, ReferenceMember, Symbol)                                                                        \
    KIND(79, InstanceOf, None)                                                                               \
    KIND(81, TypeOf, None)                                                                                   \
    KIND(82, ReferenceElement, None)                                                                         \
    KIND(83, AppendReference, None)                                                                          \
    KIND(84, Dereference, None)                                                                              \
    KIND(86, PreIncrement, None)                                                                             \
    KIND(87, PostIncrement, None)                                                                            \
    KIND(88, PreDecrement, None)                                                                             \
    KIND(89, PostDecrement, None)                                                                            \
    SHARED(90, NewArgumentList, NewArray, None)                                                              \
    SHARED(91, AppendArgument, Append, None)                                                                 \
    KIND(92, Call, None)                                                                                     \
    KIND(93, CallConstructor, None)                                                                          \
    KIND(94, CallWithThis, None)                                                                             \
    KIND(95, Apply, None)                                                                                    \
    KIND(96, CallMember, Symbol)                                                                             \
    KIND(97, CallGlobal, Symbol)                                                                             \
    KIND(98, StoreReference, None)                                                                           \
    KIND(99, Duplicate, None)                                                                                \
    SHARED(100, PushBoolean, PushConstant, Boolean)                                                          \
    KIND(101, SetPrototype, None)                                                                            \
    KIND(102, ReferenceArgument, Index)                                                                      \
    KIND(103, Argument, Index)                                                                               \
    KIND(104, ConstructResult, None)                                                                         \
    KIND(105, CatchStackTrace, None)                                                                         \
    KIND(106, ReferenceOuterArgument, Level)                                                                 \
    KIND(107, OuterArgument, Level)                                                                          \
    KIND(108, ReferenceVariable, Index)                                                                      \
    KIND(109, Variable, Index)                                                                               \
    KIND(110, ReferenceOuterVariable, Level)                                                                 \
    KIND(111, OuterVariable, Level)                                                                          \
    KIND(112, Halt, None)                                                                                    \
    KIND(113, Yield, None)                                                                                   \
    KIND(114, ForBegin, None)                                                                                \
    KIND(115, ForInStart, None)                                                                              \
    KIND(116, ForNext, None)                                                                                 \
    KIND(117, ForOfStart, None)                                                                              \
    KIND(118, SwitchValue, None)                                                                             \
    KIND(119, PushSwitchValue, None)                                                                         \
    REQUEST(120, HintFlags, HintFlags)                                                                       \
    KIND(121, Self, None)                                                                                    \
    KIND(122, Stop, None)                                                                                    \
    KIND(123, Arguments, None)                                                                               \
    KIND(124, JumpRemove, JumpRemove)                                                                        \
    KIND(125, DeleteElement, None)                                                                           \
    KIND(126, DeleteMember, Symbol)                                                                          \
    KIND(127, IncrementGlobal, Fused)                                                                        \
    KIND(128, ArgumentMinusConstant, Fused)                                                                  \
    KIND(129, LocalMinusLocal, Fused)                                                                        \
    KIND(130, LocalPlusLocal, Fused)                                                                         \
    KIND(131, JumpUnlessArgumentEqual, Fused)                                                                \
    KIND(132, JumpUnlessGlobalLess, Fused)                                                                   \
    KIND(133, JumpUnlessArgumentLess, Fused)                                                                 \
    KIND(134, LocalTimesLocal, Fused)                                                                        \
    KIND(135, JumpUnlessGreater, Fused)                                                                      \
    KIND(136, TryMark, None)                                                                                 \
    KIND(137, PopIncludedFile, None)                                                                         \
    KIND(138, LocalSquare, Fused)                                                                            \
    KIND(139, TailCall, Fused)                                                                               \
    KIND(140, TailCallConstructor, Fused)                                                                    \
    KIND(141, TailCallWithThis, Fused)                                                                       \
    KIND(142, TailApply, Fused)                                                                              \
    KIND(143, TailCallMember, Fused)                                                                         \
    KIND(144, TailCallGlobal, Fused)                                                                         \
    KIND(145, AssignLocalSquare, Fused)                                                                      \
    KIND(146, IncrementLocal, Fused)                                                                         \
    KIND(147, LocalNullTest, Fused)                                                                          \
    KIND(148, AssignAddPop, Fused)                                                                           \
    KIND(149, AssignSubtractPop, Fused)                                                                      \
    KIND(150, TouchLocal, Fused)                                                                             \
    KIND(151, AssignLocalPop, Fused)                                                                         \
    KIND(152, TouchElement, Fused)                                                                           \
    KIND(153, LocalComparison, Fused)                                                                        \
    KIND(154, AssignElementPop, Fused)                                                                       \
    KIND(155, LocalOpConstant, Fused)                                                                        \
    KIND(156, ConstantStep, Fused)                                                                           \
    KIND(157, TouchMember, Fused)                                                                            \
    KIND(158, AssignMemberPop, Fused)                                                                        \
    KIND(159, LocalElement, Fused)                                                                           \
    KIND(160, NewObject, None)

namespace Nuvra::Script {

// The kinds by name: `Op::EnterBlock` is kind 47. Plain numbers, so that they stand wherever a
// kind is held as a number.
namespace Op {
// The list calls KIND and REQUEST with three arguments but SHARED with four; the `...` takes
// whatever follows the name, so one macro serves for all three. KIND(47, EnterBlock, None) becomes
// `EnterBlock = 47,` and SHARED(5, PushNumber, PushConstant, Number) becomes `PushNumber = 5,`,
// dropping the procedure it shares.
#define NUVRA_KIND_NUMBER(number, name, ...) name = number,
// Being unscoped, a value converts to std::uint32_t without a cast and can be passed straight to
// findInstructionKind or compared with InstructionKind::kind. The namespace keeps short names such
// as In, Function and Equal out of Nuvra::Script. The fixed underlying type lets any 32-bit number
// be cast to Kind, so holding a Kind does not prove that the kind exists.
enum Kind : std::uint32_t {
    // Entries of all three groups get a constant, so HintFlags is 120 here although it makes no
    // instruction. Each value is written out, so a gap shifts nothing: AssignBitXor is 43 and the
    // next entry, In, is 45. Two entries with the same name fail to compile here. Two with the
    // same number do not, and in the table the later one would replace the earlier one's row.
    NUVRA_INSTRUCTION_KINDS(NUVRA_KIND_NUMBER, NUVRA_KIND_NUMBER, NUVRA_KIND_NUMBER)
};
#undef NUVRA_KIND_NUMBER
} // namespace Op

// What the assembler makes of the operand of a request for a kind.
enum class OperandForm : std::uint8_t {
    // Has the value zero, so a value-initialised row counts as refused until something fills it; a
    // form placed before this one would change that. Kinds 44, 80 and 85 have it. Their lookup
    // returns a row, not null, so a caller has to test for this form as well as for a null
    // pointer.
    Refused,    // no instruction of this kind exists
    // Differs from Refused in that the kind exists and has a procedure to run, as Add, Pop and
    // Return do. TryMark, PopIncludedFile and NewObject have this form although their numbers lie
    // beside the fused kinds, so a number range cannot stand in for a test of the form.
    None,       // the text is ignored, the operand stays empty
    // Used by kinds 4, 46, 77, 78, 96, 97 and 126, which name a global or a member. Index also
    // ends in a VariableSymbol, but one made from a number, so the class of an operand does not
    // tell the two forms apart; the kind has to be looked at too.
    Symbol,     // the text interned, held as a VariableSymbol
    // Only PushNumber, kind 5, has this form. "%lf" takes the longest numeric start of the text,
    // so "1.5e3" gives 1500 and "12abc" gives 12.
    Number,     // the text read with "%lf" into a VariableNumber
    // The form of kind 6. Code that walks stored instructions meets kind 5 instead, and has to
    // look at the value to recognise this case. A NaN is unequal even to itself, so a comparison
    // with == never finds it.
    NotANumber, // stored as kind 5 holding NaN
    // The form of kind 7, which changes its number when stored just as kind 6 does. Passing the
    // stored kind to instructionKindName therefore gives "PushNumber", not "PushInfinity".
    Infinity,   // stored as kind 5 holding plus infinity
    // The form of PushString, kind 66. Here the text is the value itself, while under Symbol it is
    // a name to be interned. The operand is complete once assembled, which is why this kind can
    // share instructionPushConstant with the number and boolean kinds.
    String,     // a VariableString of the text
    // The form of PushBoolean, kind 100. The match is exact, so "false", "True", "1" and an empty
    // text all become false.
    Boolean,    // a VariableBoolean, true exactly for the text "true"
    // Used by kinds 102, 103, 108 and 109, the argument and variable kinds without Outer in their
    // names. "%lu" reads base ten, so "010" is index 10, not 8.
    Index,      // the text read with "%lu" into a VariableSymbol
    // Used by kinds 106, 107, 110 and 111, the Outer counterparts of the Index kinds. The index
    // comes first: the texts "2" and "1" mean index 2 at level 1. Swapped texts still parse but
    // name a different slot, so the order has to be kept by whoever writes the request.
    Level,      // two "%d" texts into a VariableArgumentLevel (index, level)
    // Used by the jumps 49, 50 and 55, by the break and continue setters 51 and 52, by the handler
    // setters 61 and 62, and by 67 to 70. The operand holds the node itself rather than a position
    // number, so a pass that removes or replaces a node has to consider the operands that refer to
    // it.
    Target,     // a VariableVmProgramCounter holding the target node
    // Refers to a node as Target does, but through the entry of a function value. Code that
    // follows or rewrites targets has to handle this form on its own, or it misses the entries of
    // functions.
    Function,   // a VariableVmFunction whose entry is the target node (kind 59)
    // The one form that comes from a REQUEST entry. Its row keeps the name "HintFlags" but has
    // neither a procedure nor a procedure name, so this kind is known and not refused, yet has
    // nothing to run.
    HintFlags,  // kind 120: stores a function's hint flags and makes no instruction
    // The third form that refers to a node, after Target and Function. It uses an operand class of
    // its own, so code that expects a VariableVmProgramCounter behind every jump would misread
    // kind 124.
    JumpRemove, // a VariableOperator23 holding the target node (kind 124)
    // Covers kinds 127 to 135 and 138 to 159. The form alone does not tell the layout of the
    // operand, which depends on the kind: the pattern that makes a fused instruction and the
    // procedure that runs it have to agree on it, and a change to one needs the same change in the
    // other.
    Fused,      // made only by the optimiser, with the operand its pattern gives
};

// One row of the instruction set: the contract between the assembler, the optimiser and
// the procedures that run the instructions.
struct InstructionKind {
    // Equals the row's index plus firstInstructionKind, which the lookup relies on: kind 47 sits
    // at index 46. Refused rows carry their number too, so this field can be read in every row of
    // the table.
    std::uint32_t kind;
    // Points at a string literal made from the list entry, so it lasts as long as the program and
    // must not be freed. It is the kind's own name even where the procedure is shared: row 2 says
    // "Label" though it runs instructionNop. Building a std::string from a null pointer is
    // undefined, so test it first, as instructionKindName does.
    const char* name;               // the kind's name in listings; null for a refused kind
    // Holds the procedure's identifier as text, "instructionAdd" for kind 11. A shared kind shows
    // the procedure it borrows: row 90 is NewArgumentList with "instructionNewArray". Null here
    // does not by itself mean refused, since kind 120 has null as well. The text is no unique key
    // either, as five rows say "instructionPushConstant".
    const char* procedureName;      // null for a refused kind
    // Filled by the same macro as procedureName, so the two are either both set or both null. Test
    // it before a call: it is null for 44, 80, 85 and 120. Comparing pointers does not identify a
    // kind, because kinds 5, 6, 7, 66 and 100 hold the same one.
    InstructionProcedure procedure; // null where the kind runs nothing or is not built yet
    // Belongs to the kind, not to the procedure: the five kinds that run instructionPushConstant
    // have five different forms, Number, NotANumber, Infinity, String and Boolean. This is the
    // field that tells a refused kind from one that merely runs nothing.
    OperandForm operand;
};

// Subtracted from a kind to get its index in the table. Because numbering starts at one, the
// table's length can be lastInstructionKind itself: 160 rows with indexes 0 to 159. With another
// start the length would have to become last minus first plus one.
constexpr std::uint32_t firstInstructionKind = 1;
// Sets both the length of the table and the upper bound of the lookup, so it has to match the
// highest number in the list. An entry 161 added without raising it would write outside the array
// during constant evaluation, which the compiler rejects. Raising it without adding an entry
// leaves 161 as a refused row. It is not the number of entries: the three gaps leave 157.
constexpr std::uint32_t lastInstructionKind = 160;

// The row of a kind; null outside 1 to 160.
const InstructionKind* findInstructionKind(std::uint32_t kind);
// The kind's name, or its number as text for a kind outside the list.
std::string instructionKindName(std::uint32_t kind);

} // namespace Nuvra::Script
