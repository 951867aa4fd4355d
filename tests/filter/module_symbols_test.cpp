// Reads the module's ELF file and checks what it exports, what it imports and
// that it keeps no writable data of its own.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// The exported and imported names come from the dynamic symbol table, the needed libraries from
// the dynamic section and the writable objects from the full symbol table.
struct ModuleSymbols {
    std::set<std::string> exported;
    std::set<std::string> imported;
    std::set<std::string> needed;
    std::vector<std::string> writableObjects;  // data symbols in .data, .bss and thread-local sections
};

// A file that cannot be opened gives an empty vector, which moduleSymbols turns into an empty
// result.
std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Symbols that the compiler's start files put into every shared library.
bool isRuntimeSupport(const std::string& name) {
    static const std::set<std::string> names = {"completed.0", "__dso_handle", "__TMC_END__",
                                                "_GLOBAL_OFFSET_TABLE_", "_DYNAMIC", "__bss_start", "_edata",
                                                "_end", "__FRAME_END__", "deregister_tm_clones"};
    return names.count(name) != 0;
}

// The 32-bit and 64-bit ELF records differ in layout but share their field names, so one body
// serves both. The image must be a complete ELF file of the class that the types describe. The
// names are copied into strings, so the result may outlive the image.
template <typename Ehdr, typename Shdr, typename Sym, typename Dyn>
ModuleSymbols readSymbols(const std::vector<char>& image) {
    ModuleSymbols out;
    const auto* header = reinterpret_cast<const Ehdr*>(image.data());
    const auto* sections = reinterpret_cast<const Shdr*>(image.data() + header->e_shoff);
    const char* sectionNames = image.data() + sections[header->e_shstrndx].sh_offset;
    auto sectionName = [&](size_t index) { return std::string(sectionNames + sections[index].sh_name); };
    auto writableDataSection = [&](size_t index) {
        // Index 0 means undefined, and special indexes such as the one for absolute symbols lie
        // above the real sections; neither has a name to look up.
        if (index == SHN_UNDEF || index >= header->e_shnum) return false;
        const std::string name = sectionName(index);
        for (const char* prefix : {".data", ".bss", ".tdata", ".tbss"}) {
            const size_t length = std::strlen(prefix);
            // The prefix must be the whole name or end at a dot: .data and .data.x match,
            // .database does not.
            if (name.compare(0, length, prefix) == 0 && (name.size() == length || name[length] == '.'))
                return name.compare(0, 9, ".data.rel") != 0;  // relocated constants are read-only after loading
        }
        return false;
    };
    for (size_t i = 0; i < header->e_shnum; ++i) {
        const Shdr& section = sections[i];
        if (section.sh_type == SHT_DYNSYM || section.sh_type == SHT_SYMTAB) {
            // For a symbol table, sh_link is the index of the section that holds its names.
            const char* strings = image.data() + sections[section.sh_link].sh_offset;
            const auto* symbols = reinterpret_cast<const Sym*>(image.data() + section.sh_offset);
            const size_t count = section.sh_size / sizeof(Sym);
            // Entry 0 of an ELF symbol table is a reserved empty one.
            for (size_t s = 1; s < count; ++s) {
                const Sym& symbol = symbols[s];
                const std::string name = strings + symbol.st_name;
                // The low four bits hold the type and the high four the binding: 0x12 is a global
                // (1) function (2).
                const unsigned type = symbol.st_info & 0xF;
                const unsigned binding = symbol.st_info >> 4;
                // The dynamic table tells imports from exports by whether the symbol has a
                // section. The full table also lists local symbols, so static variables are found
                // there.
                if (section.sh_type == SHT_DYNSYM) {
                    if (symbol.st_shndx == SHN_UNDEF) {
                        if (!name.empty()) out.imported.insert(name);
                    } else if ((binding == STB_GLOBAL || binding == STB_WEAK) && type != STT_SECTION) {
                        out.exported.insert(name);
                    }
                } else if ((type == STT_OBJECT || type == STT_TLS) && writableDataSection(symbol.st_shndx) &&
                           !isRuntimeSupport(name)) {
                    out.writableObjects.push_back(name + " in " + sectionName(symbol.st_shndx));
                }
            }
        }
        if (section.sh_type == SHT_DYNAMIC) {
            const char* strings = image.data() + sections[section.sh_link].sh_offset;
            const auto* entries = reinterpret_cast<const Dyn*>(image.data() + section.sh_offset);
            // The section can have spare entries after DT_NULL, so the marker ends the list before
            // the size does.
            for (size_t d = 0; d < section.sh_size / sizeof(Dyn) && entries[d].d_tag != DT_NULL; ++d)
                if (entries[d].d_tag == DT_NEEDED) out.needed.insert(strings + entries[d].d_un.d_val);
        }
    }
    return out;
}

// Gives an empty result when the module is missing or is not an ELF file. A test that only looks
// for unwanted names would pass on that, so such tests first assert that some list is not empty.
ModuleSymbols moduleSymbols() {
    const std::vector<char> image = readFile(std::string(GF_BINARY_DIR) + "/libgerber_filter.so");
    if (image.size() < EI_NIDENT || std::memcmp(image.data(), ELFMAG, SELFMAG) != 0) return {};
    if (image[EI_CLASS] == ELFCLASS32) return readSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, Elf32_Dyn>(image);
    return readSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, Elf64_Dyn>(image);
}

bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#else
    return false;
#endif
}

TEST(ModuleSymbols, ExportsExactlyTheFourEntryPoints) {
    if (sanitized()) GTEST_SKIP() << "sanitizer runtimes add symbols of their own";
    const ModuleSymbols symbols = moduleSymbols();
    // Comparing whole sets makes both a missing entry point and an extra export fail.
    EXPECT_EQ(symbols.exported, (std::set<std::string>{"DllMain", "fltInfo", "fltLoad", "fltSave"}));
}

TEST(ModuleSymbols, ImportsNoAllocatorOrFileFunctions) {
    if (sanitized()) GTEST_SKIP() << "sanitizer runtimes replace the allocator";
    const ModuleSymbols symbols = moduleSymbols();
    ASSERT_FALSE(symbols.imported.empty());
    // Besides the allocator and file calls, the list names the runtime helpers for throwing, for
    // guarded local statics and for destructors run at exit.
    const std::set<std::string> forbidden = {
        "malloc", "calloc", "realloc", "free", "aligned_alloc", "posix_memalign", "memalign", "valloc",
        "reallocarray", "strdup", "strndup", "fopen", "fopen64", "freopen", "fdopen", "fclose", "fread",
        "fwrite", "fgets", "fgetc", "fputs", "fputc", "fprintf", "printf", "puts", "putchar", "fseek",
        "ftell", "open", "open64", "openat", "creat", "read", "write", "close", "lseek", "lseek64", "mmap",
        "mmap64", "unlink", "remove", "rename", "tmpfile", "getenv", "system", "dlopen", "__cxa_throw",
        "__cxa_allocate_exception", "__cxa_guard_acquire", "__cxa_atexit"};
    for (const std::string& name : symbols.imported) {
        SCOPED_TRACE(name);
        // The mangled operators end in their parameter types, as in _Znwm and _Znwj, so they are
        // matched by prefix and not listed by name.
        EXPECT_EQ(forbidden.count(name), 0u);
        // operator new and delete, in every form
        for (const char* prefix : {"_Znw", "_Zna", "_Zdl", "_Zda"}) EXPECT_NE(name.rfind(prefix, 0), 0u);
    }
}

TEST(ModuleSymbols, DependsOnlyOnTheKernelsAndTheRuntime) {
    if (sanitized()) GTEST_SKIP() << "sanitizer runtimes are linked in";
    const ModuleSymbols symbols = moduleSymbols();
    // Both kernels have to be linked; the loop below only forbids other libraries and would accept
    // a missing kernel.
    EXPECT_EQ(symbols.needed.count("libnvimage.so"), 1u);
    EXPECT_EQ(symbols.needed.count("libnvvector.so"), 1u);
    const std::set<std::string> allowed = {"libnvimage.so", "libnvvector.so", "libc.so.6", "libm.so.6",
                                           "libstdc++.so.6", "libgcc_s.so.1"};
    for (const std::string& name : symbols.needed) {
        SCOPED_TRACE(name);
        EXPECT_EQ(allowed.count(name), 1u);
    }
}

TEST(ModuleSymbols, HasNoWritableDataOfItsOwn) {
    if (sanitized()) GTEST_SKIP() << "sanitizers instrument globals";
    const ModuleSymbols symbols = moduleSymbols();
    ASSERT_FALSE(symbols.exported.empty()) << "the module's symbol table could not be read";
    EXPECT_TRUE(symbols.writableObjects.empty()) << ::testing::PrintToString(symbols.writableObjects);
}

}  // namespace
