#pragma once
// How many shop days the released jobs still need, counting the queue waiting at each work centre, and each
// work centre's queue and load; computed for all jobs at once from the views the queue procedures read.
#include <memory>
#include <string>

#include "core/data/containers/query_pool.h"
#include "core/data/containers/red_black_tree.h"
#include "core/data/sql/lists.h"

namespace core {

inline constexpr char kRemJobDaysLoadError[] = "An error occurred while loading remaining job days.";

// The two queries of a TRemJobDaysObj load: the work-centre queues, and the sequences of released jobs.
struct TRemJobDaysSql {
  std::string Queue, Sequences;
};
TRemJobDaysSql RemJobDaysSql();

class TWorkCenterQueue : public TObject {
 public:
  std::string WorkCenterName;
  double QueueDays = 0;
};

class TRemJobDaysData : public TObject {
 public:
  std::string JobNo;
  double RemJobDays = 0;
};

class TRemJobDaysObj {
 public:
  TRemJobDaysObj();
  ~TRemJobDaysObj();
  TRemJobDaysObj(const TRemJobDaysObj&) = delete;
  TRemJobDaysObj& operator=(const TRemJobDaysObj&) = delete;

  // Recomputes both trees; a failure raises kRemJobDaysLoadError with the cause on the next line.
  void Load(TIB_Transaction* transaction = nullptr);
  TWorkCenterQueue* FindQueue(const std::string& workCenterName) const;
  TRemJobDaysData* FindJobDays(const std::string& jobNo) const;
  double GetRemJobDays(const std::string& jobNo) const;  // 0 for a job that is not released

  TQueryPool& Pool() { return *pool_; }

 private:
  void Run(TIB_Transaction* transaction);

  TRedBlackTree queues_, jobs_;
  mutable TWorkCenterQueue queueProbe_;
  mutable TRemJobDaysData jobProbe_;
  TIB_Transaction ownTransaction_{"RemJobDays"};  // before the pool, which goes first
  std::unique_ptr<TQueryPool> pool_;
};

class TWorkCenterData : public TObject {
 public:
  std::string WorkCenterName;
  double QueueDays = 0;
  double LoadHours = 0;  // remaining set-up and labour hours of its open sequences of new and released jobs
};

class TWorkCenterDataTree {
 public:
  TWorkCenterDataTree();
  ~TWorkCenterDataTree();
  TWorkCenterDataTree(const TWorkCenterDataTree&) = delete;
  TWorkCenterDataTree& operator=(const TWorkCenterDataTree&) = delete;

  // Without load hours every LoadHours stays 0. A failure raises kRemJobDaysLoadError with the cause.
  void Load(bool withLoadHours, TIB_Transaction* transaction = nullptr);
  TWorkCenterData* Find(const std::string& workCenterName) const;
  TWorkCenterData* Add(const std::string& workCenterName, double loadHours, double queueDays);
  int Count() const { return tree_.Count(); }

 private:
  TRedBlackTree tree_;
  mutable TWorkCenterData probe_;
  TIB_Transaction ownTransaction_{"WorkCenterData"};
  std::unique_ptr<TQueryPool> pool_;
};

}  // namespace core
