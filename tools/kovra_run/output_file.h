// The runner's output files. Each is checked and opened before the run and every write to it is
// checked. A file the run creates is removed again when the run does not start; a file that
// existed stays as it was until the run starts.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

// Which file a path names, whatever its spelling: the device and inode of the file, or of the
// folder it would be created in and its name there.
struct FileIdentity {
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    std::string name;  // empty when the file exists
    bool regular = false;
    bool operator==(const FileIdentity& o) const {
        return known && o.known && dev == o.dev && ino == o.ino && name == o.name;
    }
};

// The identity of an open file descriptor (regular or not).
FileIdentity IdentityOf(int fd);

// The path for a message: quoted, control bytes escaped.
std::string QuotedPath(const std::string& path);

// What the output files share: the path written to, the descriptor open on it (closed when the
// output goes) and the file's identity. An output owns its descriptor, so it is never copied.
class OutputFile {
  public:
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    const FileIdentity& Identity() const { return identity_; }

  protected:
    OutputFile() = default;
    ~OutputFile() { CloseFd(); }

    // After an open into fd_: true with the file's identity, or false with why it did not
    // open (naming the file as `shown`).
    bool Opened(const std::string& shown, std::string& error);
    void CloseFd();

    std::string path_;
    int fd_ = -1;
    FileIdentity identity_;
};

// A file written a whole line at a time (the trace, the tone log). Lines are gathered and written
// in blocks of whole lines; a regular file is cut back to its last whole line when a write fails
// part way, so that it always ends on a whole line. Pipes, FIFOs and devices work as they are;
// once the run is asked to stop, they get what they take within kStopGraceMs, and no more.
class LineOutput : public OutputFile {
  public:
    // Opens (creating when missing) without changing the file yet.
    bool Open(const std::string& path, std::string& error);
    // Empties a regular file for the run.
    bool Start(std::string& error);
    // Closes; removes the file when Open created it (the run did not start).
    void Abandon();

    void Line(std::string_view line);  // one whole line, its newline included
    bool Close();                      // the last lines written and the file closed
    bool Failed() const { return errno_ != 0; }
    bool CutByStop() const { return cutByStop_; }  // failed only because the run stopped
    std::string Why() const;  // "cannot write 'PATH': reason"
    const std::string& Path() const { return path_; }

    static constexpr int64_t kStopGraceMs = 2000;

  private:
    void Flush();
    bool TakesMoreWhileStopping() const;

    bool created_ = false;
    std::string buffer_;
    off_t whole_ = 0;  // bytes of whole lines in a regular file
    int errno_ = 0;
    bool cutByStop_ = false;
};

// A screenshot: written to a new file in the target's folder and renamed over the target once
// whole, so a shot is never seen empty or half-written, and a shot never taken leaves nothing. A
// target that is not a regular file (a FIFO, /dev/stdout) is written directly. Its path is the
// target's, links resolved.
class ShotOutput : public OutputFile {
  public:
    bool Open(const std::string& path, std::string& error);
    // Writes the shot with write(f), which returns false when it could not write everything.
    bool Write(bool (*write)(std::FILE*, const uint8_t*), const uint8_t* pixels,
               std::string& error);
    void Discard();  // the shot is not taken: its temporary file goes
    bool Taken() const { return taken_; }

  private:
    std::string shown_;  // as given, for messages
    std::string temp_;   // the new file, when the target is written by renaming
    bool taken_ = false;
};
