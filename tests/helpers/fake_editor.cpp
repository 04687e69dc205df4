// A stand-in for a user's text editor: changes every "draft" in the file it
// is given to "final". Built as two programs: one that edits and exits, and
// one (HANDS_OFF) that exits at once and edits a little later from a
// detached child, as an editor does that hands the file to its running
// instance.
#include <fstream>
#include <iterator>
#include <string>

#ifdef HANDS_OFF
#include <chrono>
#include <thread>
#include <unistd.h>
#endif

static int edit(const char *path)
{
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return 1;
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (std::string::size_type at = text.find("draft"); at != std::string::npos; at = text.find("draft", at))
        text.replace(at, 5, "final");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return out ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
#ifdef HANDS_OFF
    if (fork() != 0)
        return 0;
    setsid();
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
#endif
    return edit(argv[1]);
}
