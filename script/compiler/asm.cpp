/*
 * Builds a linked list of VM instructions node by node and keeps jumps pointing at the right node
 * while others are removed. An assemble method takes a node, fills in kind, procedure, operand and
 * source place, and hands certain kinds to optimize. A jump's target lives in its operand, while
 * jumpsTo indexes the jumps by target so that they can be found when that target goes. Labels and
 * refused requests leave the last node as a placeholder, marked by reuseLast, for the next
 * request. setInstructionList starts a list and drops the links, mark and noted pair of the one
 * before.
 */
#include "script/compiler/asm.hpp"

#include "base/language/error.hpp"
#include "script/runtime/value/symbol-list.hpp"
#include "script/runtime/value/variable-boolean.hpp"
#include "script/runtime/value/variable-number.hpp"
#include "script/runtime/value/variable-string.hpp"
#include "script/runtime/value/variable-symbol.hpp"
#include "script/runtime/value/variable-vm-function.hpp"
#include "script/runtime/vm/instruction-kind.hpp"
#include "script/runtime/vm/variable-argument-level.hpp"
#include "script/runtime/vm/variable-operator.hpp"
#include "script/runtime/vm/variable-vm-program-counter.hpp"

#include <charconv>
#include <limits>
#include <vector>

namespace Nuvra::Script {

namespace {

// A kind listed without a procedure still assembles; the error comes only when the instruction is
// run.
InstructionProcedure procedureOf(const InstructionKind& row) {
    return row.procedure != nullptr ? row.procedure : instructionUnavailable;
}

// The kinds after which assemble calls optimize. JumpIfFalse is missing because it is built by
// assembleProgramCounter, which makes that call itself.
bool isTriggerKind(std::uint32_t kind) {
    switch (kind) {
    case Op::Add:
    case Op::Subtract:
    case Op::ToNumber:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo:
    case Op::Less:
    case Op::LessOrEqual:
    case Op::Greater:
    case Op::GreaterOrEqual:
    case Op::Equal:
    case Op::NotEqual:
    case Op::StrictEqual:
    case Op::StrictNotEqual:
    case Op::Element:
    case Op::Pop:
    case Op::Return:
        return true;
    default:
        return false;
    }
}

// The whole text must be one number that fits 32 bits: "12" gives 12, while "", "12a", "-1" and
// "4294967296" give false.
bool readIndex(std::string_view text, std::uint32_t& index) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, index);
    return result.ec == std::errc() && result.ptr == end;
}

// Digits with an optional point, as the token reader gives them. Out of range is no error: a
// literal too large is infinite and one too small is zero, as the C conversion gives them.
bool readDecimal(std::string_view text, double& value) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc::result_out_of_range) {
        return result.ec == std::errc();
    }
    // from_chars leaves the value untouched when out of range, so the digits before the point
    // decide: a 1 with 400 zeros is infinite, while "0." with 400 zeros and a 1 is zero.
    const std::string_view whole = text.substr(0, text.find('.'));
    const bool large = whole.find_first_not_of('0') != std::string_view::npos;
    value = large ? std::numeric_limits<double>::infinity() : 0.0;
    return true;
}

// The operand a text stands for in the form of the kind; false when the text is no such operand.
bool operandFromText(OperandForm form, std::string_view text, TPointer<Variable>& operand) {
    switch (form) {
    case OperandForm::None:
        // The text is ignored and the operand stays null.
        return true;
    case OperandForm::Symbol:
        operand = VariableSymbol::newVariable(
            getSymbol(String(text.data(), static_cast<std::uint32_t>(text.size()))));
        return true;
    case OperandForm::Number: {
        double value = 0;
        if (!readDecimal(text, value)) {
            return false;
        }
        operand = VariableNumber::newVariable(value);
        return true;
    }
    case OperandForm::NotANumber:
        // The sign bit set: the bits FFF8000000000000 that the language has always used.
        operand = VariableNumber::newVariable(-std::numeric_limits<double>::quiet_NaN());
        return true;
    case OperandForm::Infinity:
        operand = VariableNumber::newVariable(std::numeric_limits<double>::infinity());
        return true;
    case OperandForm::String:
        operand = VariableString::newVariable(String(text.data(), static_cast<std::uint32_t>(text.size())));
        return true;
    case OperandForm::Boolean:
        // Any text other than "true" counts as false.
        operand = VariableBoolean::newVariable(text == "true");
        return true;
    case OperandForm::Index: {
        std::uint32_t index = 0;
        if (!readIndex(text, index)) {
            return false;
        }
        operand = VariableSymbol::newVariable(index);
        return true;
    }
    default:
        // Forms such as Target and Level cannot be written as text; assembleProgramCounter and
        // assembleArgumentLevel build those operands.
        return false;
    }
}

// The field of the operand that names where a jump goes (a function's entry); null for an
// instruction that is no jump. The operand is the truth about the target.
InstructionNode** targetField(const InstructionNode* instruction) {
    Variable* operand = instruction->value.operand.get();
    const std::uint32_t kind = instruction->value.kind;
    // These kinds are recognised by number before the operand's type is tested, as their targets
    // sit in operand types that the tests below do not cover.
    if (kind == Op::JumpRemove) {
        return &static_cast<VariableOperator23*>(operand)->pc;
    }
    // Relies on the numbering of the kinds: each one between these two must carry a
    // VariableOperator31, or the cast is wrong.
    if (kind >= Op::JumpUnlessArgumentEqual && kind <= Op::JumpUnlessArgumentLess) {
        return &static_cast<VariableOperator31*>(operand)->pc;
    }
    if (isVariable<VariableVmProgramCounter>(operand)) {
        return &static_cast<VariableVmProgramCounter*>(operand)->pc;
    }
    if (isVariable<VariableVmFunction>(operand)) {
        return &static_cast<VariableVmFunction*>(operand)->entryPc;
    }
    return nullptr;
}

// Null stands both for an instruction that is no jump and for a jump whose target is not set yet.
InstructionNode* currentTarget(const InstructionNode* instruction) {
    InstructionNode** field = targetField(instruction);
    return field != nullptr ? *field : nullptr;
}

// The references an Assign whose value is dropped can store through without the object.
bool isStoreReference(std::uint32_t kind) {
    return kind == Op::ReferenceMember || kind == Op::ReferenceVariable || kind == Op::ReferenceArgument ||
           kind == Op::ReferenceElement || kind == Op::ReferenceOuterVariable ||
           kind == Op::ReferenceOuterArgument;
}

bool isProgramCounterKind(std::uint32_t kind) {
    const InstructionKind* row = findInstructionKind(kind);
    return row != nullptr && row->operand == OperandForm::Target;
}

} // namespace

void instructionUnavailable(InstructionContext*, Variable*) {
    throw Zelo::Kor::Language::Error("instruction not available");
}

// While registered, the anchor follows its place: removeInstruction moves it to the next node, and
// isLinkTarget counts the node as a target. The assembler must outlive it, since the destructor
// unregisters there.
Asm::Anchor::Anchor(Asm& assembler, InstructionNode* node) : owner(assembler), place(node) {
    owner.anchors.push_back(this);
}

Asm::Anchor::~Anchor() {
    std::erase(owner.anchors, this);
}

Asm::~Asm() = default;

void Asm::setInstructionList(InstructionList* target) {
    list = target;
    reuseLast = false;
    noteAssignTarget(nullptr, nullptr);
    emptyLinkMap();
}

// Fills the placeholder at the tail if one is marked, and otherwise appends a node. The mark is
// cleared either way, so a placeholder is handed out once.
InstructionNode* Asm::takeNode() {
    if (reuseLast && list->getTail() != nullptr) {
        reuseLast = false;
        return list->getTail();
    }
    reuseLast = false;
    return list->linkLast(InstructionList::newNode());
}

// The node stays at the end of the list as the placeholder that the next request fills.
InstructionNode* Asm::refuse(InstructionNode*) {
    reuseLast = true;
    return nullptr;
}

// Leaves the source place as it was, unlike setKind. The kind must be in the table, because the
// row found is used without a null check.
void Asm::retype(InstructionNode* node, std::uint32_t kind, Variable* operand) {
    InstructionX& instruction = node->value;
    instruction.kind = kind;
    instruction.procedure = procedureOf(*findInstructionKind(kind));
    instruction.operand = operand;
}

void Asm::setKind(InstructionNode* node, std::uint32_t kind, Variable* operand, const SourcePlace& place) {
    retype(node, kind, operand);
    InstructionX& instruction = node->value;
    instruction.sourceSymbol = place.sourceSymbol;
    instruction.position = place.position;
    instruction.line = place.line;
    instruction.column = place.column;
}

InstructionNode* Asm::assemble(std::uint32_t kind, std::string_view text, const SourcePlace& place) {
    // The node is taken before the request is checked, so that refuse always has a node at the
    // tail to mark as placeholder.
    InstructionNode* node = takeNode();
    const InstructionKind* row = findInstructionKind(kind);
    TPointer<Variable> operand;
    if (row == nullptr || !operandFromText(row->operand, text, operand)) {
        return refuse(node);
    }
    // Both constants become plain PushNumber instructions, so later steps see one kind for all
    // numbers.
    const bool constant = row->operand == OperandForm::NotANumber || row->operand == OperandForm::Infinity;
    setKind(node, constant ? Op::PushNumber : kind, operand.get(), place);
    // The next instruction overwrites the label's node in place, so jumps linked to the label land
    // on that instruction and no label is left to run.
    if (kind == Op::Label) {
        reuseLast = true;
        return node;
    }
    return isTriggerKind(kind) ? optimize(node) : node;
}

InstructionNode* Asm::assembleNumber(double value, const SourcePlace& place) {
    InstructionNode* node = takeNode();
    setKind(node, Op::PushNumber, VariableNumber::newVariable(value), place);
    return node;
}

InstructionNode* Asm::assembleIndex(std::uint32_t kind, std::uint32_t index, const SourcePlace& place) {
    InstructionNode* node = takeNode();
    const InstructionKind* row = findInstructionKind(kind);
    // An unknown kind, or one whose operand is not an index, yields null and leaves a placeholder.
    if (row == nullptr || row->operand != OperandForm::Index) {
        return refuse(node);
    }
    setKind(node, kind, VariableSymbol::newVariable(index), place);
    return node;
}

InstructionNode* Asm::assembleArgumentLevel(std::uint32_t kind, std::uint32_t index, std::uint32_t level,
                                            const SourcePlace& place) {
    InstructionNode* node = takeNode();
    const InstructionKind* row = findInstructionKind(kind);
    if (row == nullptr || row->operand != OperandForm::Level) {
        return refuse(node);
    }
    setKind(node, kind, VariableArgumentLevel::newVariable(index, level), place);
    return node;
}

InstructionNode* Asm::assembleProgramCounter(std::uint32_t kind, InstructionNode* target,
                                             const SourcePlace& place) {
    InstructionNode* node = takeNode();
    if (kind == Op::Function) {
        setKind(node, kind, VariableVmFunction::newVariable(target), place);
    } else if (isProgramCounterKind(kind)) {
        setKind(node, kind, VariableVmProgramCounter::newVariable(target), place);
    } else {
        // The one-shot jump: its target is the first instruction of the run it frees.
        setKind(node, Op::JumpRemove, VariableOperator23::newVariable(target, nullptr), place);
        return node;
    }
    // A forward jump is assembled with a null target and gets its link later through
    // linkProgramCounter.
    if (target != nullptr) {
        enterLink(node, target);
    }
    return kind == Op::JumpIfFalse ? optimize(node) : node;
}

InstructionNode* Asm::assembleDirect(InstructionProcedure procedure, Variable* operand) {
    InstructionNode* node = takeNode();
    node->value.procedure = procedure;
    node->value.operand = operand;
    return optimize(node);
}

// Does nothing for null, so the result of a refused request may be passed in.
void Asm::setHintFlags(InstructionNode* function, std::uint32_t flags) {
    if (function == nullptr || !isVariable<VariableVmFunction>(function->value.operand.get())) {
        return;
    }
    static_cast<VariableVmFunction*>(function->value.operand.get())->hintFlags = flags;
}

void Asm::enterLink(InstructionNode* instruction, InstructionNode* target) {
    // Several jumps may share a target, so entries are added and never replaced.
    jumpsTo.emplace(target, instruction);
}

void Asm::linkProgramCounter(InstructionNode* instruction, InstructionNode* target) {
    // Must come before the field is overwritten: the old entry is found through the target still
    // held in the operand.
    forgetLinks(instruction);
    enterLink(instruction, target);
    if (InstructionNode** field = targetField(instruction)) {
        *field = target;
    }
    // A function not yet run starts where it enters.
    Variable* operand = instruction->value.operand.get();
    if (isVariable<VariableVmFunction>(operand)) {
        static_cast<VariableVmFunction*>(operand)->startPc = target;
    }
}

// A freed node's address may be handed out again: no entry may keep naming it as a jump.
void Asm::forgetLinks(InstructionNode* instruction) {
    // The map is keyed by target, so the search covers the jumps that share this one's target and
    // compares each with the instruction.
    const auto range = jumpsTo.equal_range(currentTarget(instruction));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == instruction) {
            // Erasing invalidates the iterator, so the loop must not go on after it.
            jumpsTo.erase(it);
            return;
        }
    }
}

// An anchored node counts as a target even when no jump names it.
bool Asm::isLinkTarget(InstructionNode* node) const {
    for (const Anchor* anchor : anchors) {
        if (anchor->place == node) {
            return true;
        }
    }
    return jumpsTo.count(node) != 0;
}

// Jumps and anchors on the removed node pass to its follower. With A, B, C in the list and a jump
// to B, removing B leaves the jump and its map entry at C. If B was last, they become null.
void Asm::removeInstruction(InstructionNode* instruction) {
    InstructionNode* follower = instruction->next;
    // Done before the jumps are collected, so an instruction that jumps to itself is not linked
    // again after its removal.
    forgetLinks(instruction);
    // Collected in a separate list because linkProgramCounter changes the map while the jumps are
    // being moved.
    std::vector<InstructionNode*> jumps;
    const auto range = jumpsTo.equal_range(instruction);
    for (auto it = range.first; it != range.second; ++it) {
        jumps.push_back(it->second);
    }
    jumpsTo.erase(instruction);
    forgetAssignTarget(instruction);
    list->removeNode(instruction);
    for (Anchor* anchor : anchors) {
        if (anchor->place == instruction) {
            anchor->place = follower;
        }
    }
    for (InstructionNode* jump : jumps) {
        linkProgramCounter(jump, follower);
    }
}

// Moves the nodes from first to the tail behind position, which must lie before first: A, B, C, D
// with position A and first C becomes A, C, D, B. Nodes keep their addresses, so links and anchors
// need no change.
void Asm::moveNewestRunAfter(InstructionNode* position, InstructionNode* first) {
    InstructionNode* last = list->getTail();
    list->extractRun(first, last);
    list->linkRunAfter(position, first, last);
}

// The list must not be empty. Jumps and anchors on the node are not moved, as there is no
// follower, so the caller must know that none still needs it.
void Asm::removeLast() {
    InstructionNode* node = list->getTail();
    forgetLinks(node);
    jumpsTo.erase(node);
    forgetAssignTarget(node);
    list->removeNode(node);
}

void Asm::noteAssignTarget(InstructionNode* assign, InstructionNode* target) {
    // The two fields are set together or cleared together; a target that is no store reference
    // also clears an earlier pair.
    const bool reference = target != nullptr && isStoreReference(target->value.kind);
    notedAssign = reference ? assign : nullptr;
    notedTarget = reference ? target : nullptr;
}

// Losing either node ends the pair, since a later node could get the same address and be taken for
// it.
void Asm::forgetAssignTarget(const InstructionNode* node) {
    if (node == notedAssign || node == notedTarget) {
        noteAssignTarget(nullptr, nullptr);
    }
}

// Only the instruction being compiled can still be removed, and the jumps that may name it
// were linked to the label it is about to fill: every older link is done with.
void Asm::pruneLinks() {
    // Without a placeholder the key is null, and only jumps whose entry has a null target are
    // kept.
    InstructionNode* pending = reuseLast ? list->getTail() : nullptr;
    std::vector<InstructionNode*> keep;
    const auto range = jumpsTo.equal_range(pending);
    for (auto it = range.first; it != range.second; ++it) {
        keep.push_back(it->second);
    }
    jumpsTo.clear();
    for (InstructionNode* jump : keep) {
        enterLink(jump, pending);
    }
}

// Clears the index alone; the operands keep their targets, so jumps already assembled still work.
void Asm::emptyLinkMap() {
    jumpsTo.clear();
}

} // namespace Nuvra::Script
