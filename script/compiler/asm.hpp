#pragma once

#include "base/language/temporary-change.hpp"
#include "script/runtime/value/variable.hpp"
#include "script/runtime/vm/instruction.hpp"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Nuvra::Script {

// Where an instruction came from: the source name's symbol and the place just after the last
// token consumed.
struct SourcePlace {
    Symbol sourceSymbol = 0;
    std::int32_t position = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;
};

// Raised when an instruction whose procedure this build lacks is run: the compiler may emit
// every kind of the table before the machine can run all of them.
void instructionUnavailable(InstructionContext* context, Variable* operand);

// Appends instructions of numbered kinds to one instruction list, links jumps, and runs the
// peephole rules on the newest instructions as they are emitted. One per executive.
class Asm : public Object {
public:
    // Holds a place that later jumps will name (a loop's start): when the instruction there
    // is removed, the anchor moves on to the instruction after it, as linked jumps do.
    class Anchor {
    public:
        Anchor(Asm& assembler, InstructionNode* node);
        ~Anchor();
        Anchor(const Anchor&) = delete;
        Anchor& operator=(const Anchor&) = delete;
        InstructionNode* node() const { return place; }

    private:
        friend class Asm;
        Asm& owner;
        InstructionNode* place;
    };

    Asm() = default;
    Asm(const Asm&) = delete;
    Asm& operator=(const Asm&) = delete;
    ~Asm();

    void setInstructionList(InstructionList* list);
    InstructionList* getInstructionList() const { return list.get(); }

    // A kind whose operand is none, a symbol, a number, a string, a Boolean or an index, each
    // read from the text. Null when the kind is refused or the text is no valid operand.
    InstructionNode* assemble(std::uint32_t kind, std::string_view text, const SourcePlace& place);
    InstructionNode* assemble(std::uint32_t kind, const SourcePlace& place) {
        return assemble(kind, {}, place);
    }
    // Kind 5 with a number that the caller has already read.
    InstructionNode* assembleNumber(double value, const SourcePlace& place);
    // Kinds 102, 103, 108, 109 with their index.
    InstructionNode* assembleIndex(std::uint32_t kind, std::uint32_t index, const SourcePlace& place);
    // Kinds 106, 107, 110, 111: an argument or local `level` closure levels out.
    InstructionNode* assembleArgumentLevel(std::uint32_t kind, std::uint32_t index, std::uint32_t level,
                                           const SourcePlace& place);
    // Jump kinds and kind 59; any other kind becomes the one-shot jump of kind 124.
    InstructionNode* assembleProgramCounter(std::uint32_t kind, InstructionNode* target,
                                            const SourcePlace& place);
    InstructionNode* assembleDirect(InstructionProcedure procedure, Variable* operand);
    // Stores the hint flags into the function made by a kind-59 instruction of this assembler.
    void setHintFlags(InstructionNode* function, std::uint32_t flags);

    void linkProgramCounter(InstructionNode* instruction, InstructionNode* target);
    // Frees an instruction; jumps linked to it move to the instruction after it.
    void removeInstruction(InstructionNode* instruction);
    // Moves the instructions from first to the newest after position; jumps keep their targets.
    void moveNewestRunAfter(InstructionNode* position, InstructionNode* first);
    // The node that stands for the newest instruction after the peephole rules.
    InstructionNode* optimize(InstructionNode* newest);
    // The newest Assign and the instruction that made its target; when that is a reference to a
    // member, a local, an argument or an element and the Assign's value is dropped, the store
    // makes no reference object.
    void noteAssignTarget(InstructionNode* assign, InstructionNode* target);
    // The same for an AssignPop made as it stands, through the reference made before its value;
    // the member of an object literal is made by its store alone.
    void storeThroughReference(InstructionNode* store, InstructionNode* reference,
                               bool literalMember = false);

    // Called after every compilation: links are kept only while one text compiles.
    void emptyLinkMap();
    // Called between top-level statements: drops the links that no removal can need again.
    void pruneLinks();
    bool isOptimizing() const { return optimizing; }
    void setOptimizing(bool on) { optimizing = on; }
    // The peephole rules rest until the answer goes out of scope.
    [[nodiscard]] Zelo::Kor::Language::TemporaryChange<bool> pauseOptimizing() {
        return Zelo::Kor::Language::TemporaryChange<bool>(optimizing, false);
    }

private:
    InstructionNode* takeNode();
    InstructionNode* refuse(InstructionNode* node);
    // A kind from the table with its procedure and operand; the source place stays.
    static void retype(InstructionNode* node, std::uint32_t kind, Variable* operand);
    static void setKind(InstructionNode* node, std::uint32_t kind, Variable* operand,
                        const SourcePlace& place);
    void enterLink(InstructionNode* instruction, InstructionNode* target);
    void forgetLinks(InstructionNode* instruction);
    bool isLinkTarget(InstructionNode* node) const;
    // Takes the newest node off the end of the list; it must not be a jump target.
    void removeLast();
    void forgetAssignTarget(const InstructionNode* node);
    InstructionNode* fuse(InstructionNode* newest);

    TPointer<InstructionList> list;
    bool reuseLast = false;
    bool optimizing = true;
    // Every live link, by target, so that removing a target finds its jumps at once; a jump's
    // operand is the truth about where it goes, and each jump has one entry, for that target.
    std::unordered_multimap<InstructionNode*, InstructionNode*> jumpsTo;
    std::vector<Anchor*> anchors;
    // Set by noteAssignTarget; both are forgotten when either node goes.
    InstructionNode* notedAssign = nullptr;
    InstructionNode* notedTarget = nullptr;
};

} // namespace Nuvra::Script
