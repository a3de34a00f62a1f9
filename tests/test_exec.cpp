// Running the transfer programme: found as NAME.EXE along PATH, then as NAME; started without a shell,
// its argument text cut at blanks into arguments that arrive exactly as typed; its end reported as
// result codes, a signal never as success.
#include "stand_in.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    APIRET rc;
    RESULTCODES codes;
    std::string objectName;
};

// The call as the file dialog makes it: the programme's own name, a zero, the text and two zeros.
Outcome run(const char* programme, const char* ownName, const std::string& text,
            const char* environment = nullptr)
{
    // Each '\0' is appended as a char, so the zeros stay inside the string: "HOSTXFR" and "a" give
    // the 11 bytes "HOSTXFR\0a\0\0", and c_str adds one more zero after them.
    std::string block = std::string(ownName) + '\0' + text + '\0' + '\0';
    Outcome r{};
    // Preset so that a call which writes no result codes shows 77; the "nothing of either name"
    // and "not a programme" rows expect exactly that.
    r.codes = {77, 77};
    // Starts empty; when the call fails, the path test expects this buffer to name HOSTXFR.
    char objectName[100] = "";
    r.rc =
        DosExecPgm(objectName, sizeof objectName, EXEC_SYNC, block.c_str(), environment, &r.codes, programme);
    r.objectName = objectName;
    return r;
}

// A file that was never written yields an empty vector, because the first getline fails at once.
std::vector<std::string> lines_of(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void write_script(const std::string& path, const std::string& text, mode_t mode)
{
    // The temporary stream is destroyed, and so flushed and closed, at the end of this statement,
    // before chmod sets the mode.
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

class Programmes : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = test_dir();
        std::filesystem::remove_all(dir); // empty again when a test is repeated
        std::filesystem::create_directories(dir);
        first = dir + "/bin1";
        second = dir + "/bin2";
        std::filesystem::create_directories(first);
        std::filesystem::create_directories(second);
        // The "::" leaves an empty entry between the two directories, and bin1 comes before bin2.
        env.set("PATH", (first + "::" + second).c_str());
        // The tests read the programme's arguments back from this file, one per line.
        env.set("ZORVA_ARGS_FILE", (dir + "/argv").c_str());
        env.set("ZORVA_STDIN_FILE", nullptr);
    }

    ScopedEnvironment env;
    std::string dir, first, second;
};

TEST_F(Programmes, ArgumentsArriveAsTypedAndTheEndIsReported)
{
    install_stand_in(second, "HOSTXFR.EXE");
    write_file("x", "not to be removed");
    struct Case {
        const char* end;
        std::string text;
        ULONG terminate;
        ULONG result;
        std::vector<std::string> argv;
    };
    const Case cases[] = {
        {"exit 0", "SYS1.SOURCE(PROG)", TC_EXIT, 0, {"HOSTXFR", "SYS1.SOURCE(PROG)"}},
        {"exit 3", " a  b\tc ", TC_EXIT, 3, {"HOSTXFR", "a", "b", "c"}},
        {"exit 255", "", TC_EXIT, 255, {"HOSTXFR"}},
        {"signal 9", "killed", TC_KILLPROCESS, 9, {"HOSTXFR", "killed"}},
        {"signal 11", "faulted", TC_TRAP, 11, {"HOSTXFR", "faulted"}},
        {"exit 0", "; rm -rf x", TC_EXIT, 0, {"HOSTXFR", ";", "rm", "-rf", "x"}},
        {"exit 0",
         "$(touch made) `touch made` * >made |sh",
         TC_EXIT,
         0,
         {"HOSTXFR", "$(touch", "made)", "`touch", "made`", "*", ">made", "|sh"}},
        {"exit 0", "r\xC3\xA9sum\xC3\xA9 \xFF", TC_EXIT, 0, {"HOSTXFR", "r\xC3\xA9sum\xC3\xA9", "\xFF"}},
    };
    // The programme runs in the test's folder, where a shell would have found x and made "made".
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    // The run happens inside the test folder, so the shell-like text in the cases would act on x
    // and "made" here; the working folder is restored after the loop.
    ASSERT_EQ(chdir(dir.c_str()), 0);
    for (const Case& c : cases) {
        // Removed before each case, so a run that writes nothing compares as an empty list rather
        // than as the previous case's arguments.
        std::filesystem::remove(dir + "/argv");
        // Each case's end is checked against the reported codes: "exit 3" gives TC_EXIT with 3,
        // "signal 9" gives TC_KILLPROCESS with 9, and "signal 11" gives TC_TRAP with 11.
        env.set("ZORVA_END", c.end);
        const Outcome r = run("HOSTXFR.EXE", "HOSTXFR", c.text);
        EXPECT_EQ(r.rc, NO_ERROR) << c.text;
        EXPECT_EQ(r.codes.codeTerminate, c.terminate) << c.text;
        EXPECT_EQ(r.codes.codeResult, c.result) << c.text;
        EXPECT_EQ(lines_of(dir + "/argv"), c.argv) << c.text;
    }
    ASSERT_EQ(chdir(here), 0);
    EXPECT_EQ(file_bytes(dir + "/x"), "not to be removed");
    EXPECT_FALSE(std::filesystem::exists(dir + "/made"));
}

// NAME.EXE anywhere along PATH comes before NAME; only executable regular files count.
TEST_F(Programmes, FoundAsNameDotExeAlongPathThenAsTheBareName)
{
    const std::string exit41 = "#!/bin/sh\nexit 41\n";
    const std::string exit42 = "#!/bin/sh\nexit 42\n";
    struct File {
        std::string path;
        std::string text;
        mode_t mode; // 0: a directory
    };
    struct Case {
        const char* what;
        std::vector<File> files;
        const char* programme;
        APIRET rc;
        ULONG result;
    };
    const Case cases[] = {
        {".EXE in the later directory first",
         {{first + "/HOSTXFR", exit41, 0755}, {second + "/HOSTXFR.EXE", exit42, 0755}},
         "HOSTXFR.EXE",
         NO_ERROR,
         42},
        {"bare name when no .EXE", {{second + "/HOSTXFR", exit41, 0755}}, "HOSTXFR.EXE", NO_ERROR, 41},
        {"not executable is passed over",
         {{first + "/HOSTXFR.EXE", exit42, 0644}, {second + "/HOSTXFR", exit41, 0755}},
         "HOSTXFR.EXE",
         NO_ERROR,
         41},
        {"a directory is passed over",
         {{first + "/HOSTXFR.EXE", "", 0}, {second + "/HOSTXFR", exit41, 0755}},
         "HOSTXFR.EXE",
         NO_ERROR,
         41},
        {"a path is taken as it stands", {{second + "/HOSTXFR.EXE", exit42, 0755}}, nullptr, NO_ERROR, 42},
        {"nothing of either name",
         {{first + "/OTHER.EXE", exit42, 0755}},
         "HOSTXFR.EXE",
         ERROR_FILE_NOT_FOUND,
         77},
        {"not a programme",
         {{second + "/HOSTXFR.EXE", "plain text\n", 0755}},
         "HOSTXFR.EXE",
         ERROR_BAD_EXE_FORMAT,
         77},
    };
    for (const Case& c : cases) {
        // Both directories are emptied and made again for each row, so files from an earlier row
        // cannot be found.
        for (const std::string& d : {first, second}) {
            std::filesystem::remove_all(d);
            std::filesystem::create_directories(d);
        }
        for (const File& f : c.files) {
            // A mode of 0 makes a directory at the path in place of a script.
            if (f.mode == 0)
                std::filesystem::create_directory(f.path);
            else
                write_script(f.path, f.text, f.mode);
        }
        // A null programme stands for the full path to bin2/HOSTXFR.EXE, which is the row where
        // the path is taken as it stands.
        const std::string programme = c.programme ? c.programme : second + "/HOSTXFR.EXE";
        const Outcome r = run(programme.c_str(), "HOSTXFR", "text");
        EXPECT_EQ(r.rc, c.rc) << c.what;
        EXPECT_EQ(r.codes.codeResult, c.result) << c.what;
        // The object name is checked only when the call is expected to fail.
        if (c.rc != NO_ERROR) {
            EXPECT_NE(r.objectName.find("HOSTXFR"), std::string::npos) << c.what << ": " << r.objectName;
        }
    }
}

TEST_F(Programmes, AnEnvironmentOfItsOwnReplacesTheProgramsOwn)
{
    install_stand_in(first, "HOSTXFR.EXE");
    // This setting in the test's own environment would end the programme with 1; getting 7 back
    // shows that the block given to the call was used instead.
    env.set("ZORVA_END", "exit 1");
    // Each NAME=value entry ends in a zero, and one more zero ends the list.
    const std::string block =
        "ZORVA_ARGS_FILE=" + dir + "/own-argv" + '\0' + "ZORVA_END=exit 7" + '\0' + '\0';
    const Outcome r = run((first + "/HOSTXFR.EXE").c_str(), "HOSTXFR", "a", block.c_str());
    EXPECT_EQ(r.rc, NO_ERROR);
    EXPECT_EQ(r.codes.codeResult, 7u);
    EXPECT_EQ(lines_of(dir + "/own-argv"), (std::vector<std::string>{"HOSTXFR", "a"}));
    // The arguments went to own-argv because of the block, so the inherited ZORVA_ARGS_FILE never
    // took effect.
    EXPECT_FALSE(std::filesystem::exists(dir + "/argv"));
}

} // namespace
