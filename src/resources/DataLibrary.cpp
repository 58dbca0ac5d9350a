/*
 * Implements the catalogue as a tree of owning NamedLists (root, section, catalogue, heading,
 * entry) and keeps the script state that goes with it: the active heading, the active object and
 * its stack, loose objects and resource makers. Every path lookup goes through WalkToCatalogue and
 * WalkToHeading, which stop at the first missing level after printing that level's miss line to
 * stderr. Registration files a new CatalogueEntry into a heading, and the entry's release function
 * decides whether the heading owns the resource. Unregister and TakeLoose hand an entry's
 * ownership to the caller and then call Forget, so the active object and the stack no longer point
 * at it.
 */
#include "resources/DataLibrary.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The miss lines. A heading missed by GetHeading says (N), one missed on the
// way to a resource says (B), so a log shows which kind of lookup missed.
constexpr const char* kSectionMiss = "DataLibrary - GetSection(N):  Failed, %s not found\n";
// A missing catalogue always prints this (B) line, even when GetHeading did the walk, because
// WalkToCatalogue has no format parameter.
constexpr const char* kCatalogueMiss = "DataLibrary - GetCatalogue(B):  Failed, %s not found\n";
constexpr const char* kHeadingMissN = "DataLibrary - GetHeading(N):  Failed, %s not found\n";
constexpr const char* kHeadingMissB = "DataLibrary - GetHeading(B):  Failed, %s not found\n";
// Filled with the full path in the order section, catalogue, heading, name.
constexpr const char* kNameMiss = "DataLibrary:  Warning, Root/%s/%s/%s/%s does not exist\n";
constexpr const char* kWrongKind = "DataLibrary:  Warning, Root/%s/%s/%s/%s holds another kind of resource\n";
// Printed by RegisterRef with the name only, because a null resource is refused before any path
// walk.
constexpr const char* kNullPointer = "DataLibrary - Register:  Warning, Pointer %s did not exist when registered\n";

// Names arrive as views; the messages need terminated texts.
void PrintMiss(const char* format, std::string_view name) {
    // A string_view need not end in a terminator, but %s reads up to one, so the name is copied
    // into a std::string first.
    const std::string text(name);
    std::fprintf(stderr, format, text.c_str());
}

void PrintPath(const char* format, std::string_view section, std::string_view catalogue, std::string_view heading,
               std::string_view name) {
    const std::string s(section), c(catalogue), h(heading), n(name);
    std::fprintf(stderr, format, s.c_str(), c.c_str(), h.c_str(), n.c_str());
}

// Each level is created the same way: owning the level below it.
template <class T>
T* NewLevel() {
    // These are the same constructor arguments root_ gets, so every level of the tree is built
    // alike.
    return new T(4, true);
}

}  // namespace

DataLibrary::DataLibrary() : root_(4, true) {}

DataLibrary::~DataLibrary() = default;

void DataLibrary::AddSection(std::string_view section) { root_.Add(section, NewLevel<SectionList>()); }

void DataLibrary::AddCatalogue(std::string_view section, std::string_view catalogue) {
    SectionList* found = root_.Find(section);
    if (found == nullptr) return;
    found->Add(catalogue, NewLevel<CatalogueList>());
}

void DataLibrary::AddHeading(std::string_view section, std::string_view catalogue, std::string_view heading) {
    SectionList* foundSection = root_.Find(section);
    if (foundSection == nullptr) return;
    CatalogueList* foundCatalogue = foundSection->Find(catalogue);
    if (foundCatalogue == nullptr) return;
    // The new heading becomes the active heading. If the section or catalogue is missing, the
    // function returns early and the earlier active heading stays in place.
    activeHeading_ = foundCatalogue->Add(heading, NewLevel<HeadingList>());
}

HeadingList& DataLibrary::EnsureHeading(std::string_view section, std::string_view catalogue,
                                        std::string_view heading) {
    // Each level is found or else added, with no lines printed. On an empty tree,
    // EnsureHeading("A", "B", "C") adds three nodes; a second call finds all three and adds none.
    SectionList* foundSection = root_.Find(section);
    if (foundSection == nullptr) foundSection = root_.Add(section, NewLevel<SectionList>());
    CatalogueList* foundCatalogue = foundSection->Find(catalogue);
    if (foundCatalogue == nullptr) foundCatalogue = foundSection->Add(catalogue, NewLevel<CatalogueList>());
    HeadingList* foundHeading = foundCatalogue->Find(heading);
    if (foundHeading == nullptr) foundHeading = foundCatalogue->Add(heading, NewLevel<HeadingList>());
    return *foundHeading;
}

SectionList* DataLibrary::GetSection(std::string_view section) const {
    SectionList* found = root_.Find(section);
    if (found == nullptr) PrintMiss(kSectionMiss, section);
    return found;
}

// The walk stops at the first miss. With no section "X", WalkToCatalogue("X", "Y") prints only the
// section line, never the catalogue line.
CatalogueList* DataLibrary::WalkToCatalogue(std::string_view section, std::string_view catalogue) const {
    SectionList* foundSection = GetSection(section);
    if (foundSection == nullptr) return nullptr;
    CatalogueList* found = foundSection->Find(catalogue);
    if (found == nullptr) PrintMiss(kCatalogueMiss, catalogue);
    return found;
}

// Only the heading line differs between callers: GetHeading passes the (N) format, and
// registration and entry lookups pass (B).
HeadingList* DataLibrary::WalkToHeading(std::string_view section, std::string_view catalogue,
                                        std::string_view heading, const char* headingMissFormat) const {
    CatalogueList* foundCatalogue = WalkToCatalogue(section, catalogue);
    if (foundCatalogue == nullptr) return nullptr;
    HeadingList* found = foundCatalogue->Find(heading);
    if (found == nullptr) PrintMiss(headingMissFormat, heading);
    return found;
}

HeadingList* DataLibrary::GetHeading(std::string_view section, std::string_view catalogue,
                                     std::string_view heading) const {
    return WalkToHeading(section, catalogue, heading, kHeadingMissN);
}

HeadingList* DataLibrary::FindRegistrationHeading(std::string_view section, std::string_view catalogue,
                                                  std::string_view heading) const {
    return WalkToHeading(section, catalogue, heading, kHeadingMissB);
}

CatalogueEntry* DataLibrary::FindEntry(std::string_view section, std::string_view catalogue,
                                       std::string_view heading, std::string_view name) const {
    // Because FindEntry passes (B), a missing heading reached through GetEntry, Get or
    // SetActiveObject prints the (B) heading line.
    HeadingList* foundHeading = WalkToHeading(section, catalogue, heading, kHeadingMissB);
    if (foundHeading == nullptr) return nullptr;
    CatalogueEntry* entry = foundHeading->Find(name);
    if (entry == nullptr) PrintPath(kNameMiss, section, catalogue, heading, name);
    return entry;
}

const CatalogueEntry* DataLibrary::GetEntry(std::string_view section, std::string_view catalogue,
                                            std::string_view heading, std::string_view name) const {
    return FindEntry(section, catalogue, heading, name);
}

void DataLibrary::ReportWrongKind(std::string_view section, std::string_view catalogue, std::string_view heading,
                                  std::string_view name) {
    PrintPath(kWrongKind, section, catalogue, heading, name);
}

// Sections, catalogues and headings are searched in index order, and the first entry of the name
// wins. The result is a copy of its reference, or an empty reference when none matches.
ResourceRef DataLibrary::FindAnywhere(std::string_view name) const {
    // Indexed walks rather than the lists' cursors: a caller may be in the
    // middle of walking one of these lists itself.
    for (int32_t s = 0; s < root_.Count(); ++s) {
        const SectionList* section = root_.GetAt(s);
        for (int32_t c = 0; c < section->Count(); ++c) {
            const CatalogueList* catalogue = section->GetAt(c);
            for (int32_t h = 0; h < catalogue->Count(); ++h) {
                if (const CatalogueEntry* entry = catalogue->GetAt(h)->Find(name)) return entry->Ref();
            }
        }
    }
    return {};
}

CatalogueEntry* DataLibrary::RegisterRef(std::string_view section, std::string_view catalogue,
                                         std::string_view heading, std::string_view name, ResourceRef ref,
                                         CatalogueEntry::Release release) {
    // The null check comes before the walk, so a null resource prints only the null warning and no
    // path lines.
    if (!ref.IsSet()) {
        PrintMiss(kNullPointer, name);
        return nullptr;
    }
    HeadingList* foundHeading = FindRegistrationHeading(section, catalogue, heading);
    if (foundHeading == nullptr) return nullptr;
    // With a non-null release, the heading now owns the resource. Register's unique_ptr overload
    // releases its pointer only after this returns non-null.
    return foundHeading->Add(name, new CatalogueEntry(ref, release));
}

CatalogueEntry* DataLibrary::RegisterRefInActiveHeading(std::string_view name, ResourceRef ref,
                                                        CatalogueEntry::Release release) {
    // Unlike RegisterRef, this prints nothing in either failing case.
    if (!ref.IsSet() || activeHeading_ == nullptr) return nullptr;
    return activeHeading_->Add(name, new CatalogueEntry(ref, release));
}

std::unique_ptr<CatalogueEntry> DataLibrary::Unregister(std::string_view section, std::string_view catalogue,
                                                        std::string_view heading, std::string_view name) {
    HeadingList* foundHeading = WalkToHeading(section, catalogue, heading, kHeadingMissB);
    if (foundHeading == nullptr) return nullptr;
    CatalogueEntry* entry = foundHeading->Find(name);
    if (entry == nullptr) {
        PrintPath(kNameMiss, section, catalogue, heading, name);
        return nullptr;
    }
    // The heading owns its entries: move the resource into a new entry for
    // the caller before the node (and with it the old entry) goes.
    auto taken = std::make_unique<CatalogueEntry>(entry->Ref(), entry->TakeRelease());
    // TakeRelease already cleared the old entry's release, so removing the node destroys only that
    // entry, while the resource lives on in taken.
    foundHeading->Remove(name);
    Forget(taken->Pointer());
    return taken;
}

void DataLibrary::SetActiveObject(std::string_view section, std::string_view catalogue, std::string_view heading,
                                  std::string_view name) {
    const CatalogueEntry* entry = FindEntry(section, catalogue, heading, name);
    // A miss clears the active object instead of keeping the previous one.
    activeObject_ = entry != nullptr ? entry->Ref() : ResourceRef{};
}

void DataLibrary::PushActiveEntity() {
    if (!activeObject_.IsSet()) return;
    activeStack_.push_back(activeObject_);
    activeObject_ = {};
}

ResourceRef DataLibrary::PopActiveEntity() {
    if (activeStack_.empty()) {
        activeObject_ = {};
    } else {
        // The pointer comes back with its kind. For example: push A, set B, pop gives A active
        // again, and B is no longer referenced here.
        activeObject_ = activeStack_.back();
        activeStack_.pop_back();
    }
    return activeObject_;
}

void DataLibrary::Forget(const void* object) noexcept {
    if (object == nullptr) return;
    if (activeObject_.pointer == object) activeObject_ = {};
    // Matching is by address only, so every saved reference to the object is dropped, whatever
    // kind it was recorded as.
    std::erase_if(activeStack_, [object](const ResourceRef& saved) { return saved.pointer == object; });
}

void DataLibrary::SetResourceMaker(ResourceKind kind, ResourceMaker maker) noexcept {
    // Setting a maker for a kind that already has one replaces it, so makers_ never holds two
    // pairs for the same kind.
    for (auto& [known, existing] : makers_) {
        if (known == kind) {
            existing = maker;
            return;
        }
    }
    makers_.emplace_back(kind, maker);
}

ResourceMaker DataLibrary::GetResourceMaker(ResourceKind kind) const noexcept {
    for (const auto& [known, maker] : makers_) {
        if (known == kind) return maker;
    }
    return nullptr;
}

ResourceRef DataLibrary::FileMade(HeadingList& heading, std::string_view name, MadeResource made) {
    // An unset reference files nothing and never calls made.release.
    if (!made.ref.IsSet()) return {};
    // The name is not checked first, so a name already in the heading gets a second node.
    heading.Add(name, new CatalogueEntry(made.ref, made.release));
    return made.ref;
}

ResourceRef DataLibrary::KeepLoose(MadeResource made) {
    if (!made.ref.IsSet()) return {};
    // loose_ is a member, so every loose entry not taken over is released when the library is
    // destroyed.
    loose_.push_back(std::make_unique<CatalogueEntry>(made.ref, made.release));
    return made.ref;
}

std::unique_ptr<CatalogueEntry> DataLibrary::TakeLoose(const void* object) {
    const auto found =
        std::find_if(loose_.begin(), loose_.end(), [object](const auto& entry) { return entry->Pointer() == object; });
    // A null object gives null even though the search has already run; KeepLoose never stores an
    // unset reference anyway.
    if (object == nullptr || found == loose_.end()) return nullptr;
    std::unique_ptr<CatalogueEntry> taken = std::move(*found);
    loose_.erase(found);
    // Forget runs after the entry leaves loose_, with the pointer the caller now owns.
    Forget(taken->Pointer());
    return taken;
}
