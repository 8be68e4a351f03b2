#pragma once
#include <iterator>
#include <list>

// An ordered list of plain records with one cursor, which designates the current record
// or stands before the first. Insertion goes right after the cursor, so a list built by
// passes keeps creation order.
template <typename Record>
class RecordList {
 public:
  RecordList() = default;
  RecordList(const RecordList&) = delete;
  RecordList& operator=(const RecordList&) = delete;

  // Makes a zeroed record after the current one (at the front from before the first)
  // and makes it current.
  Record& InsertRecord() {
    auto where = beforeFirst_ ? records_.begin() : std::next(current_);
    current_ = records_.insert(where, Record{});
    beforeFirst_ = false;
    return *current_;
  }

  // Frees the current record; the cursor goes to the record before it, or before the
  // first, so the next StepCursor yields the record that followed the removed one.
  void RemoveRecord() {
    if (beforeFirst_) return;
    auto removed = current_;
    if (removed == records_.begin()) {
      beforeFirst_ = true;
    } else {
      current_ = std::prev(removed);
    }
    records_.erase(removed);
  }

  void EmptyList() {
    records_.clear();
    beforeFirst_ = true;
  }

  void RewindCursor() { beforeFirst_ = true; }

  // Moves to the next record; false (cursor unmoved) at the last record or on an empty list.
  bool StepCursor() {
    if (beforeFirst_) {
      if (records_.empty()) return false;
      current_ = records_.begin();
      beforeFirst_ = false;
      return true;
    }
    auto next = std::next(current_);
    if (next == records_.end()) return false;
    current_ = next;
    return true;
  }

  Record& Current() { return *current_; }
  const Record& Current() const { return *current_; }
  bool BeforeFirst() const { return beforeFirst_; }

  std::size_t Size() const { return records_.size(); }
  // Read-only views for tools and tests that only look at the records.
  auto begin() const { return records_.begin(); }
  auto end() const { return records_.end(); }
  auto begin() { return records_.begin(); }
  auto end() { return records_.end(); }

 private:
  std::list<Record> records_;
  typename std::list<Record>::iterator current_{};
  bool beforeFirst_ = true;
};
