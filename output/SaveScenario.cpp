// Interim: the plain create, write and close, until the file seam lands.
#include "SaveScenario.h"

#include "ScenarioText.h"

#include <fcntl.h>
#include <unistd.h>

void SaveScenario(std::string_view filenameText, const std::function<std::string()>& fullText) {
    const std::string path = std::string(filenameText) + ".scn";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        throw CommandError("Cannot create file " + path);
    const std::string text = fullText();
    const bool ok =
        text.empty() || ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!ok)
        throw CommandError("Stream write error");
}

void SaveScenario(std::string_view filenameText, const ScenarioText& text) {
    SaveScenario(filenameText, [&text] { return text.FullText(); });
}
