/*
 * Checks the object tree: how transforms combine along parents, how active state passes down,
 * which components a search returns, and how sibling order and references react to moves and
 * destruction. Each test builds a small tree through a fresh TestRuntime and reads the result back
 * through the public getters. Destruction through Object::Destroy is deferred, so those tests run
 * one frame before they expect the object or component to be gone.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "support/TestRuntime.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using test::MarkedProbe;
using test::Probe;

namespace {

class Hierarchy : public ::testing::Test {
protected:
    // The journal is static and so outlives a single test; clearing it keeps entries of an earlier
    // test out.
    void SetUp() override { Probe::Journal().clear(); }
    test::TestRuntime rt;
};

// Compares each axis within 1e-4, since rotated and scaled floats need not come out exact.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(Hierarchy, WorldTransformComposesParentRotationScaleAndDepth) {
    GameObject* parent = rt.Make("Parent");
    parent->transform().SetLocalPosition({10, 0, -1});
    parent->transform().SetLocalRotation(90);
    parent->transform().SetLocalScale({2, 2});
    GameObject* child = rt.Make("Child", parent);
    child->transform().SetLocalPosition({1, 0, 0.5f});
    // The local offset (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2), then moved
    // by (10, 0) to (10, 2). Depth is only added, neither scaled nor turned: -1 + 0.5 = -0.5.
    ExpectNear(child->transform().position(), {10, 2, -0.5f});
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-4f);
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-4f);

    // The same steps backwards: (10, 4) less the parent's (10, 0) is (0, 4), turned back it is (4,
    // 0), and halved it is (2, 0). Depth is 0 - (-1) = 1.
    child->transform().SetPosition({10, 4, 0});
    ExpectNear(child->transform().localPosition(), {2, 0, 1});
    parent->transform().SetLocalPosition({0, 0, 0});  // moving the parent moves the child's world cache too
    ExpectNear(child->transform().position(), {0, 4, 1});
}

TEST_F(Hierarchy, SetParentKeepsWorldPlacementUnlessAsked) {
    GameObject* a = rt.Make("A");
    a->transform().SetLocalPosition({5, 5, 0});
    GameObject* b = rt.Make("B");
    b->transform().SetLocalPosition({1, 2, 0});
    // By default the world position stays and the local one is recomputed: (1, 2) - (5, 5) = (-4,
    // -3). The object also leaves the scene's list of roots.
    b->transform().SetParent(&a->transform());
    ExpectNear(b->transform().position(), {1, 2, 0});
    ExpectNear(b->transform().localPosition(), {-4, -3, 0});
    EXPECT_EQ(rt->activeScene().FindRoot("B"), nullptr);
    EXPECT_EQ(a->transform().GetChild(0), &b->transform());

    // With false the local values stay as they are, so (-4, -3) now reads as the world position,
    // and the object is a root again.
    b->transform().SetParent(nullptr, false);
    ExpectNear(b->transform().position(), {-4, -3, 0});
    EXPECT_EQ(rt->activeScene().FindRoot("B"), b);
    a->transform().SetParent(&a->transform());  // a cycle is refused
    EXPECT_EQ(a->transform().parent(), nullptr);
}

TEST_F(Hierarchy, TranslateUsesOwnAxes) {
    GameObject* go = rt.Make("Go");
    go->transform().SetLocalRotation(90);
    // After the 90 degree turn the object's own x axis points along world y, hence (0, 1). The
    // second call passes false, which ignores the turn and moves along x to (1, 1).
    go->transform().Translate({1, 0, 0});
    ExpectNear(go->transform().position(), {0, 1, 0});
    go->transform().Translate({1, 0, 0}, false);
    ExpectNear(go->transform().position(), {1, 1, 0});
}

TEST_F(Hierarchy, ActiveInHierarchyFollowsEveryAncestor) {
    GameObject* root = rt.Make("Root");
    GameObject* mid = rt.Make("Mid", root);
    GameObject* leaf = rt.Make("Leaf", mid);
    EXPECT_TRUE(leaf->activeInHierarchy());
    root->SetActive(false);
    EXPECT_FALSE(leaf->activeInHierarchy());
    EXPECT_TRUE(leaf->activeSelf());
    // Mid is switched off while the root is off too, so switching the root back on must not revive
    // the leaf: mid's own flag still holds it down.
    mid->SetActive(false);
    root->SetActive(true);
    EXPECT_FALSE(leaf->activeInHierarchy());
    mid->SetActive(true);
    EXPECT_TRUE(leaf->activeInHierarchy());
}

TEST_F(Hierarchy, ComponentSearchSeesActiveObjectsInHierarchyOrder) {
    GameObject* root = rt.Make("Root");
    GameObject* a = rt.Make("A", root);
    GameObject* a1 = rt.Make("A1", a);
    GameObject* b = rt.Make("B", root);
    // The components are added in the order A1, B, A, so a search that followed creation order
    // instead of the tree would fail the check below.
    auto* pa1 = a1->AddComponent<Probe>();
    auto* pb = b->AddComponent<MarkedProbe>();
    auto* pa = a->AddComponent<Probe>();

    std::vector<Probe*> found;
    root->GetComponentsInChildren(found);
    EXPECT_EQ(found, (std::vector<Probe*>{pa, pa1, pb}));  // parent before children, children in order
    EXPECT_EQ(root->GetComponentInChildren<test::ITestMarker>(), pb);
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), pa1);
    EXPECT_EQ(a1->GetComponentInParent<test::ITestMarker>(), nullptr);

    a->SetActive(false);
    found.clear();
    root->GetComponentsInChildren(found);
    EXPECT_EQ(found, (std::vector<Probe*>{pb}));
    found.clear();
    root->GetComponentsInChildren(found, true);
    EXPECT_EQ(found.size(), 3u);
    // A1's own flag is still set, but its parent is off, so even the component on A1 itself is
    // passed over unless inactive objects are asked for.
    EXPECT_EQ(a1->GetComponentInParent<Probe>(), nullptr);
    EXPECT_EQ(a1->GetComponentInParent<Probe>(true), pa1);
    EXPECT_EQ(a->GetComponent<Probe>(), pa);  // on the object itself, active or not

    // Through a base class the registry has no type of its own for.
    std::vector<engine::Behaviour*> behaviours;
    root->GetComponentsInChildren(behaviours, true);
    EXPECT_EQ(behaviours, (std::vector<engine::Behaviour*>{pa, pa1, pb}));
}

// Children and scene roots alike: the index read back is where the object was moved to.
TEST_F(Hierarchy, SiblingIndexFollowsMovesOfChildrenAndRoots) {
    // The scene may already hold roots, so root indices below are counted from this offset.
    const int before = static_cast<int>(rt->activeScene().roots().size());
    GameObject* a = rt.Make("A");
    GameObject* b = rt.Make("B");
    GameObject* c = rt.Make("C");
    GameObject* kids[3] = {rt.Make("K0", a), rt.Make("K1", a), rt.Make("K2", a)};
    EXPECT_EQ(c->transform().GetSiblingIndex(), before + 2);
    // The new roots now stand in the order C, A, B.
    c->transform().SetSiblingIndex(before);
    EXPECT_EQ(c->transform().GetSiblingIndex(), before);
    EXPECT_EQ(a->transform().GetSiblingIndex(), before + 1);
    b->transform().SetSiblingIndex(-1);  // out of range: last
    EXPECT_EQ(b->transform().GetSiblingIndex(), before + 2);
    // The children now stand in the order K1, K2, K0.
    kids[0]->transform().SetAsLastSibling();
    EXPECT_EQ(kids[1]->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(kids[0]->transform().GetSiblingIndex(), 2);
    kids[2]->transform().SetParent(nullptr);  // now a root, after the others
    EXPECT_EQ(kids[2]->transform().GetSiblingIndex(), before + 3);
}

TEST_F(Hierarchy, RefReadsEmptyAfterDestroyAtEndOfFrame) {
    GameObject* go = rt.Make("Go");
    engine::Ref<GameObject> ref(go);
    // The copy must notice the destruction by itself, just as the original does.
    engine::Ref<GameObject> copy = ref;
    engine::Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    rt.Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(copy);
}

TEST_F(Hierarchy, DestroyingAComponentLeavesTheObject) {
    GameObject* go = rt.Make("Go");
    auto* p = go->AddComponent<Probe>();
    p->label = "P";
    engine::Object::Destroy(p);
    rt.Frames(1);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(go->activeInHierarchy());
}

}  // namespace
