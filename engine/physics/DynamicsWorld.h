#pragma once
// Bullet's discrete dynamics world with two changes for our fixed step (internal to engine/physics): the
// list of predictive (swept) contacts keeps its memory from step to step, and those contacts can be told
// apart from real ones.

#include <btBulletDynamicsCommon.h>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void createPredictiveContacts(btScalar timeStep) override {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            m_dispatcher1->releaseManifold(m_predictiveManifolds[i]);
        m_predictiveManifolds.resizeNoInitialize(0); // clear() would free the array every step
        if (m_nonStaticRigidBodies.size() > 0)
            createPredictiveContactsInternal(&m_nonStaticRigidBodies[0], m_nonStaticRigidBodies.size(),
                                             timeStep);
    }

    // A contact made ahead of time by the swept motion of a fast body, not a touch.
    bool IsPredictive(const btPersistentManifold* manifold) const {
        for (int i = 0; i < m_predictiveManifolds.size(); ++i)
            if (m_predictiveManifolds[i] == manifold)
                return true;
        return false;
    }
};

} // namespace engine
