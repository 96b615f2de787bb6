// The Win32 part of the host, run under wine64 by the cross build.
#include <gtest/gtest.h>
#include <objbase.h>
#include <windows.h>
#include <winver.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/win/com_apartment.h"
#include "host/win/command_line.h"
#include "host/win/system_theme.h"

namespace vg {
namespace {

// Some tests here call the host's functions directly (text conversion, command line, theme, COM);
// the others use the probe executable that lies beside the test, either starting it and reading
// its output through a pipe, or opening its file for the resources and version data. Three kinds
// of state could leak from one test into the next, and each has its guard: the theme fixture
// restores the registry value, runProbe clears the environment variable it sets, and each COM test
// runs on a thread of its own.
std::wstring besideThisTest(const std::wstring& name) {
    std::wstring path(MAX_PATH, L'\0');
    // The call returns the number of characters it wrote, without the terminating null, so the
    // resize cuts the unused rest of the buffer off.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    // The separator is kept: for C:\t\test.exe it is found at index 4, and the first 5 characters,
    // C:\t\, go before the name.
    return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

const std::wstring& probePath() {
    static const std::wstring path = besideThisTest(L"host_win_probe.exe");
    return path;
}

struct ProbeRun {
    // Stays in place when the probe could not be started, so it cannot pass for one of the
    // expected codes, which are small counts.
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
};

// Starts the probe with the program's name and then `arguments` as its raw command line, the way
// a shell or Explorer would start the program, and collects what it prints. `mode` sets the
// probe's VG_PROBE_MODE.
ProbeRun runProbe(const std::wstring& arguments, const wchar_t* mode = nullptr) {
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inheritable, 0)) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    // The pipe was made with both ends inheritable, but the probe should get the write end only.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    // Both streams share one pipe, so anything the probe writes to standard error also lands in
    // `out` and would break an exact comparison.
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write into its command line, so it gets a buffer of its own. The
    // arguments are appended as they are, which is why the callers' texts begin with a blank.
    std::wstring commandLine = L"\"" + probePath() + L"\"" + arguments;
    SetEnvironmentVariableW(L"VG_PROBE_MODE", mode);  // inherited by the probe; null removes it
    const BOOL started = CreateProcessW(probePath().c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
    // Cleared right after the start, so that a later probe does not inherit the mode.
    SetEnvironmentVariableW(L"VG_PROBE_MODE", nullptr);
    // Has to happen before the read loop: a pipe reports its end only when the last write handle
    // is closed, and with this one open the loop would wait forever.
    CloseHandle(writeEnd);
    ProbeRun run;
    if (!started) {
        ADD_FAILURE() << "the probe did not start: " << GetLastError();
        CloseHandle(readEnd);
        return run;
    }
    char buffer[4096];
    DWORD read = 0;
    // Reading comes before waiting for the process. The other way round, a probe that filled the
    // pipe would block on its write while the test waited for its exit.
    while (ReadFile(readEnd, buffer, sizeof(buffer), &read, nullptr) && read > 0)
        run.out.append(buffer, read);
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    CloseHandle(readEnd);
    return run;
}

TEST(WideToUtf8, ConvertsValidTextsAndGivesEmptyForNoneOrInvalid) {
    struct Case {
        const wchar_t* utf16;
        std::string utf8;
    };
    const Case cases[] = {
        {L"plain ASCII", "plain ASCII"},
        {L"M\u00fcller", "M\xc3\xbcller"},
        {L"\u4e2d\u6587", "\xe4\xb8\xad\xe6\x96\x87"},
        {L"a\xd83d\xde00z", "a\xf0\x9f\x98\x80z"},  // a surrogate pair: one character
        {L"a\xd83dz", ""},                          // an unpaired high surrogate
        {L"\xde00", ""},                            // an unpaired low surrogate
        {L"", ""},
        {nullptr, ""},
    };
    // The loop variable is a reference into the array, so the pointer difference in the message
    // gives the row's index; a copy would make it meaningless.
    for (const Case& c : cases)
        EXPECT_EQ(WideToUtf8(c.utf16), c.utf8) << "case " << (&c - cases);
}

TEST(CommandLineToUtf8Args, SplitsByTheSystemsRulesWithoutTheProgramName) {
    struct Case {
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {L"Vigrant.exe", {}},
        {L"\"C:\\Program Files\\Vigrant\\Vigrant.exe\" one two", {"one", "two"}},
        {L"Vigrant.exe \"a b\" \"\" \u00fc", {"a b", "", "\xc3\xbc"}},
        {L"Vigrant.exe \"say \\\"hi\\\"\" C:\\data\\", {"say \"hi\"", "C:\\data\\"}},
        // An argument that is not valid UTF-16 becomes empty; its neighbours stay.
        {L"Vigrant.exe x \xd800 y", {"x", "", "y"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineToUtf8Args(c.commandLine), c.arguments) << "case " << (&c - cases);
}

TEST(CommandLineToUtf8Args, AStartedProgramGetsExactlyItsArguments) {
    struct Case {
        std::wstring arguments;
        std::string printed;
    };
    const Case cases[] = {
        {L" first second", "[first]\n[second]\n"},
        {L" \"a b\" \u00fc \"\"", "[a b]\n[\xc3\xbc]\n[]\n"},
        {L" \"with \\\"quotes\\\"\" \u4e2d", "[with \"quotes\"]\n[\xe4\xb8\xad]\n"},
        {L"", ""},
    };
    for (const Case& c : cases) {
        const ProbeRun run = runProbe(c.arguments);
        EXPECT_EQ(run.out, c.printed) << "case " << (&c - cases);
        // The probe prints one line per argument and exits with their count: the second row
        // expects three line ends, so the code must be 3.
        EXPECT_EQ(run.exitCode,
                  static_cast<DWORD>(std::count(c.printed.begin(), c.printed.end(), '\n')));
    }
}

// Wine without a display gives the new console no screen to read back, so this sees where the
// streams point, not what they show.
TEST(AttachDebugConsole, PointsStandardOutputAndErrorAtANewConsole) {
    // The report still comes back through the pipe, because the probe duplicates that handle
    // before it opens the console. In this mode it exits with 0, not with a count of arguments.
    const ProbeRun run = runProbe(L"", L"debug-console");
    EXPECT_EQ(run.out, "before: pipe pipe\nafter: console console\nC++ streams: good\n");
    EXPECT_EQ(run.exitCode, 0u);
}

// The light-theme setting of the test's own wine prefix, set for one test and put back after.
class ApplySystemThemeTest : public ::testing::Test {
  protected:
    static constexpr const wchar_t* kKey =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
    static constexpr const wchar_t* kValue = L"AppsUseLightTheme";

    void SetUp() override { saved_ = ReadAppsUseLightTheme(); }
    // An empty saved_ means that there was no number to read before the test, so the value is
    // deleted instead of written back.
    void TearDown() override {
        if (saved_)
            setDword(*saved_);
        else
            remove();
    }

    // ASSERT_EQ leaves only this helper, which must therefore return void; after a failure here
    // the calling test goes on.
    void setDword(DWORD value) {
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof(value)),
            ERROR_SUCCESS);
    }
    void setText(const wchar_t* text) {
        // The size counts the terminating null: L"0" takes (1 + 1) * 2 = 4 bytes. That is as many
        // as a DWORD has, so the size alone would not tell the text from a number.
        const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_SZ, text, bytes),
                  ERROR_SUCCESS);
    }
    // The result is ignored, since the value may already be absent, as when TearDown runs after a
    // test that removed it.
    void remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue); }

    struct Call {
        HWND window;
        DWORD attribute;
        DWORD size;
        BOOL value;
    };
    // What ApplySystemTheme would set on a window.
    std::vector<Call> apply() {
        std::vector<Call> calls;
        // A made-up handle is enough, because the lambda below takes the place of the system call
        // and only records what it is given.
        HWND window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234));
        ApplySystemTheme(window, [&](HWND target, DWORD attribute, const void* value, DWORD size) {
            // The value is copied during the call, as the pointer need not stay valid after it. It
            // is read as a BOOL, so the recorded size matters too: the test expects the 4 bytes of
            // one.
            calls.push_back({target, attribute, size, *static_cast<const BOOL*>(value)});
            return S_OK;
        });
        return calls;
    }

  private:
    std::optional<DWORD> saved_;
};

TEST_F(ApplySystemThemeTest, DarkTitleBarForDarkAppsLightOtherwise) {
    struct Case {
        DWORD lightTheme;
        BOOL dark;
    };
    // Only 0 asks for dark. The 2 shows that another nonzero number counts as light, just like 1.
    for (const Case c : {Case{0, TRUE}, Case{1, FALSE}, Case{2, FALSE}}) {
        setDword(c.lightTheme);
        const std::vector<Call> calls = apply();
        // Stops the test here if nothing was recorded, since the lines below index the first call.
        ASSERT_EQ(calls.size(), 1u) << c.lightTheme;
        EXPECT_EQ(calls[0].window, reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234)));
        EXPECT_EQ(calls[0].attribute, 20u);
        EXPECT_EQ(calls[0].size, 4u);
        EXPECT_EQ(calls[0].value, c.dark) << c.lightTheme;
    }
}

// An unreadable setting is not treated as light: a light one makes a call with FALSE, while here
// no call may be made. An absent value and one of the wrong type are both tried.
TEST_F(ApplySystemThemeTest, NothingIsSetWhenTheSettingCannotBeRead) {
    remove();
    EXPECT_EQ(ReadAppsUseLightTheme(), std::nullopt);
    EXPECT_TRUE(apply().empty());
    setText(L"0");  // not a number: unreadable as one
    EXPECT_EQ(ReadAppsUseLightTheme(), std::nullopt);
    EXPECT_TRUE(apply().empty());
}

// COM runs per thread: each test gets a thread of its own.
template <typename Body>
void onNewThread(Body body) {
    // The join keeps the test waiting until the body's checks are done, and the thread's COM state
    // ends with the thread.
    std::thread(body).join();
}

TEST(ComApartment, StartsOnceAndBalancesEveryStart) {
    onNewThread([] {
        {
            ComApartment first;
            EXPECT_EQ(first.result(), S_OK);
            ComApartment second;
            // S_FALSE means that COM was already running on this thread. It still counts as a
            // successful start and needs its own matching end.
            EXPECT_EQ(second.result(), S_FALSE);
        }
        // Both ended theirs: the thread's COM starts afresh.
        ComApartment again;
        // If either object above had left its start open, this would be S_FALSE instead.
        EXPECT_EQ(again.result(), S_OK);
    });
}

TEST(ComApartment, ARefusedStartDoesNotEndAnotherApartment) {
    onNewThread([] {
        // The thread joins the multithreaded apartment first, so an object that asks for the other
        // model is refused with RPC_E_CHANGED_MODE.
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            // A refused start must not be matched by CoUninitialize. If the destructor called it
            // anyway, it would end the start made above, and the check after this block would see
            // S_OK instead of S_FALSE.
            ComApartment refused;
            EXPECT_EQ(refused.result(), RPC_E_CHANGED_MODE);
        }
        // The thread's own start is still in force: another start is a repeat.
        EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
        // Two calls for the two successful starts made directly in this test; the refused one has
        // none.
        CoUninitialize();
        CoUninitialize();
    });
}

// The probe's resources, read as the shell reads them from the file.
class ProbeResources : public ::testing::Test {
  protected:
    void SetUp() override {
        // Opened as data, the probe is not run and its imports are not loaded; only its resources
        // can be reached.
        module_ = LoadLibraryExW(probePath().c_str(), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(module_, nullptr) << GetLastError();
    }
    // Also runs when SetUp has failed, hence the null check.
    void TearDown() override {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }

    // One resource's bytes, or none.
    std::optional<std::string> resource(LPCWSTR name, LPCWSTR type) const {
        HRSRC found = FindResourceW(module_, name, type);
        if (found == nullptr)
            return std::nullopt;
        HGLOBAL loaded = LoadResource(module_, found);
        const char* bytes = static_cast<const char*>(LockResource(loaded));
        if (bytes == nullptr)
            return std::nullopt;
        // Resource data has no terminator, so the length comes from the system. The bytes are
        // copied and stay usable after the module is freed.
        return std::string(bytes, SizeofResource(module_, found));
    }

    HMODULE module_ = nullptr;
};

TEST_F(ProbeResources, TheManifestRunsAsInvokerPerMonitorAwareOnWindows7To10) {
    const std::optional<std::string> manifest = resource(MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_TRUE(manifest);
    // These are plain text searches, so a manifest with the same meaning but other spacing or
    // quoting would fail them.
    EXPECT_NE(manifest->find(R"(level="asInvoker")"), std::string::npos);
    EXPECT_NE(manifest->find(">PerMonitorV2</dpiAwareness>"), std::string::npos);
    for (const char* id : {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",   // 7
                           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",   // 8
                           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",   // 8.1
                           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})  // 10
        EXPECT_NE(manifest->find(std::string("<supportedOS Id=\"") + id + "\"/>"),
                  std::string::npos)
            << id;
}

TEST_F(ProbeResources, IconGroup101HoldsTheSizesTheShellAsksFor) {
    const std::optional<std::string> group = resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    ASSERT_TRUE(group);
    ASSERT_GE(group->size(), 6u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(group->data());
    // The number of images lies in bytes 4 and 5, low byte first. With four images the group must
    // be 6 + 14 * 4 = 62 bytes long.
    const unsigned count = bytes[4] | (bytes[5] << 8);
    ASSERT_EQ(group->size(), 6u + 14u * count);  // a directory header, then its entries
    std::set<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        sizes.insert(entry[0] == 0 ? 256 : entry[0]);  // 0 stands for 256
        // The last two bytes of an entry are the resource id of its image, which is stored as a
        // separate RT_ICON resource and must exist too.
        const unsigned id = entry[12] | (entry[13] << 8);
        EXPECT_TRUE(resource(MAKEINTRESOURCEW(id), RT_ICON)) << "image " << id;
    }
    for (unsigned size : {16u, 32u, 48u, 256u})
        EXPECT_TRUE(sizes.count(size)) << size;
    // The system picks and decodes an image of the group.
    const int id = LookupIconIdFromDirectoryEx(
        reinterpret_cast<PBYTE>(const_cast<char*>(group->data())), TRUE, 32, 32, LR_DEFAULTCOLOR);
    // 0 means that the system found no usable image in the group.
    ASSERT_NE(id, 0);
    std::optional<std::string> image = resource(MAKEINTRESOURCEW(id), RT_ICON);
    ASSERT_TRUE(image);
    HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(image->data()),
                                          static_cast<DWORD>(image->size()), TRUE, 0x00030000, 32,
                                          32, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    // This icon was created from bytes, so the test owns it. Those that LoadIconW returns in the
    // next test are shared and are not destroyed.
    DestroyIcon(icon);
}

// Qt's window class loads the icon group named IDI_ICON1: it holds the same images as group
// 101, which the shell shows, so title bar and Explorer agree.
TEST_F(ProbeResources, TheToolkitsIconNameHoldsTheShellsIcon) {
    const std::optional<std::string> shell = resource(MAKEINTRESOURCEW(101), RT_GROUP_ICON);
    const std::optional<std::string> toolkit = resource(L"IDI_ICON1", RT_GROUP_ICON);
    ASSERT_TRUE(shell);
    ASSERT_TRUE(toolkit);
    ASSERT_EQ(shell->size(), toolkit->size());
    const unsigned count = static_cast<unsigned char>((*shell)[4]);
    for (unsigned i = 0; i < count; ++i) {
        // Each entry's size, colours and byte count; only the image's resource id differs.
        const std::size_t entry = 6 + 14 * i;
        // Compares 12 of the 14 bytes and leaves out the id at the end: entry 1 starts at 6 + 14 =
        // 20, so bytes 20 to 31 are compared.
        EXPECT_EQ(shell->substr(entry, 12), toolkit->substr(entry, 12)) << "entry " << i;
    }
    EXPECT_NE(LoadIconW(module_, L"IDI_ICON1"), nullptr);
    EXPECT_NE(LoadIconW(module_, MAKEINTRESOURCEW(101)), nullptr);
}

// Looks up one text of the version resource, for example \StringFileInfo\040904b0\FileVersion. A
// missing or empty text gives "(none)", which matches no expected value and is readable in a
// failure message.
std::wstring versionText(const std::vector<char>& info, const std::wstring& block,
                         const wchar_t* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::wstring query = L"\\StringFileInfo\\" + block + L"\\" + name;
    if (!VerQueryValueW(info.data(), query.c_str(), &value, &length) || length == 0)
        return L"(none)";
    // The pointer leads into `info`; the text is copied up to its terminating null.
    return std::wstring(static_cast<const wchar_t*>(value));
}

TEST(ProbeVersion, CarriesTheVersionAndTheProductsNames) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(probePath().c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(probePath().c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each version is packed into two DWORDs of two 16-bit halves: 2.8 is 0x00020008 and 0.77 is
    // 0x0000004D. The build number that the texts show after the plus sign is the fourth part
    // here.
    for (auto [high, low] : {std::pair{fixed->dwFileVersionMS, fixed->dwFileVersionLS},
                             std::pair{fixed->dwProductVersionMS, fixed->dwProductVersionLS}}) {
        EXPECT_EQ(HIWORD(high), 2);
        EXPECT_EQ(LOWORD(high), 8);
        EXPECT_EQ(HIWORD(low), 0);
        EXPECT_EQ(LOWORD(low), 77);
    }

    // The texts lie in the block of the language and code page the resource names.
    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                               reinterpret_cast<void**>(&translation), &length));
    // The length is in bytes, and one pair of language and code page takes two WORDs, which is 4
    // bytes.
    ASSERT_GE(length, 4u);
    wchar_t block[9];
    // Language first, then code page, each padded to four hex digits: 0x0409 and 0x04b0 give
    // 040904b0. These 8 characters and the terminating null fill the buffer of 9.
    swprintf(block, 9, L"%04x%04x", translation[0], translation[1]);
    EXPECT_EQ(versionText(info, block, L"FileVersion"), L"2.8.0+77");
    EXPECT_EQ(versionText(info, block, L"ProductVersion"), L"2.8.0+77");
    EXPECT_EQ(versionText(info, block, L"FileDescription"), L"Vigrant");
    EXPECT_EQ(versionText(info, block, L"InternalName"), L"Vigrant");
    EXPECT_EQ(versionText(info, block, L"ProductName"), L"Vigrant");
    EXPECT_EQ(versionText(info, block, L"OriginalFilename"), L"Vigrant.exe");
}

}  // namespace
}  // namespace vg
