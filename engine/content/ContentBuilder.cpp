/*
 * Turns object descriptions into live scene objects in two phases, spread over as many Step calls
 * as the caller likes. Create makes the objects, their components and the id table, working from a
 * stack; Bind then fills in the component fields. Binding waits until the stack is empty, so a
 * field can refer to an object that comes later in the file. Begin must come before Step, and the
 * descriptions must stay alive and unmoved until building ends, because only pointers to them are
 * kept.
 */
#include "engine/content/ContentBuilder.h"

#include "engine/content/Resources.h"
#include "engine/content/Template.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {
std::size_t CountObjects(const ObjectDesc& d) {
  std::size_t n = 1;
  for (const auto& c : d.children) n += CountObjects(c);
  return n;
}
}  // namespace

ContentBuilder::ContentBuilder(Engine& engine, std::string file)
    : engine_(engine), file_(file), ctx_(engine, std::move(file), &ids_) {}

void ContentBuilder::Begin(const std::vector<ObjectDesc>& roots) {
  total_ = 0;
  // Pushed in reverse so that the stack hands the roots out in file order.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
    stack_.push_back({&*it, nullptr});
    total_ += CountObjects(*it);
  }
  built_.reserve(total_);
}

float ContentBuilder::progress() const {
  if (total_ == 0) return 1;
  // Creating and binding count for half each: with 10 objects created and 4 of them bound, this
  // gives 0.5 + 0.2 = 0.7.
  return 0.5f * static_cast<float>(built_.size()) / static_cast<float>(total_) +
         0.5f * static_cast<float>(bound_) / static_cast<float>(total_);
}

void ContentBuilder::Create(const Pending& p) {
  const ObjectDesc& d = *p.desc;
  std::unique_ptr<SceneObject> obj;
  if (!d.templatePath.empty()) {
    if (auto t = engine_.resources().Load<Template>(d.templatePath))
      obj = engine_.CloneDetached(t->root());
    else
      ctx_.Error("object \"" + d.name + "\": template \"" + d.templatePath + "\" not loaded");
  }
  // Also the fallback when a template fails to load: a plain object takes its place, so the
  // children below still have a parent.
  if (!obj) obj = std::make_unique<SceneObject>(engine_, d.name);
  if (!d.name.empty()) obj->SetName(d.name);
  obj->SetTag(d.tag);
  obj->SetShown(d.shown);
  obj->transform().SetLocalPosition(d.position);
  obj->transform().SetLocalEulerAngles(d.rotation);
  obj->transform().SetLocalScale(d.scale);

  Built b{&d, obj.get(), {}};
  b.components.reserve(d.components.size());
  for (const auto& cd : d.components) {
    const TypeDesc* td = engine_.types().Find(cd.type);
    if (!td || td->isAsset) {
      ctx_.SetPlace("object \"" + d.name + "\"");
      ctx_.Error("unknown component type \"" + cd.type + "\"");
      // The null keeps this list in step with the description's components, which Bind pairs by
      // index.
      b.components.push_back(nullptr);
      continue;
    }
    b.components.push_back(&obj->Add(td->makeComponent(), td->calls));
  }
  if (!d.id.empty()) {
    // On a duplicate the first object keeps the id, and references resolve to that one.
    if (!ids_.emplace(d.id, obj.get()).second) {
      ctx_.SetPlace("object \"" + d.name + "\"");
      ctx_.Error("id \"" + d.id + "\" is used twice");
    }
  }
  // Taken before ownership moves to the parent or the root list, since the children pushed below
  // need it as their parent.
  SceneObject* raw = obj.get();
  if (p.parent)
    p.parent->AdoptChild(std::move(obj));
  else
    roots_.push_back(std::move(obj));
  built_.push_back(std::move(b));
  for (auto it = d.children.rbegin(); it != d.children.rend(); ++it) stack_.push_back({&*it, raw});
}

void ContentBuilder::Bind(const Built& b) {
  for (std::size_t i = 0; i < b.components.size(); ++i) {
    Component* c = b.components[i];
    if (!c) continue;
    const TypeDesc* td = engine_.types().Of(*c);
    ctx_.SetPlace("object \"" + b.desc->name + "\", " + td->name);
    ReadFields(td->fields, td->self(c), b.desc->components[i].fields, ctx_);
  }
}

// One unit of budget pays for one object created or one object bound. With 3 objects and a budget
// of 4, the first call creates 3, binds 1 and returns false; the second binds the other 2 and
// returns true. A budget of 0 makes no progress.
bool ContentBuilder::Step(std::size_t budget) {
  std::size_t done = 0;
  while (!stack_.empty() && done < budget) {
    Pending p = stack_.back();
    stack_.pop_back();
    Create(p);
    ++done;
  }
  if (!stack_.empty()) return false;
  while (bound_ < built_.size() && done < budget) {
    Bind(built_[bound_++]);
    ++done;
  }
  return bound_ == built_.size();
}

std::vector<std::unique_ptr<SceneObject>> ContentBuilder::BuildAll(
    const std::vector<ObjectDesc>& roots) {
  Begin(roots);
  // The largest possible budget, so the work is not split up.
  while (!Step(static_cast<std::size_t>(-1))) {
  }
  return TakeRoots();
}

}  // namespace vx
