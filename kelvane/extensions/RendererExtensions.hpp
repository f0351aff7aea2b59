/// @namespace Kelvane::RendererExtensions
/// RendererExtensions: colours set without knowing the shader's colour property, one material slot of a
/// renderer replaced, and blend-shape weights read and written with range checks. Colours are linear RGBA;
/// weights are on the engine's 0..100 scale; shapes are addressed by index (0 to count - 1) or exact name.
/// Out-of-range shapes are ignored when set and read as 0; an invalid material slot is one error line. A
/// material or renderer the operation needs but cannot guard against throws NullReferenceError.
#pragma once

#include "platform/core/Ref.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Material.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/render/SkinnedMeshRenderer.hpp"

#include <string_view>

namespace Kelvane::RendererExtensions {

/// Property id of "_Color", looked up once.
extern const int ColorProperty;
/// Property id of "_BaseColor", looked up once.
extern const int BaseColorProperty;

/// On "_BaseColor" when the shader has it, else on "_Color" (declared or not).
void SetColor(Engine::Material& material, Engine::Color color);
/// On shaderProp only when the shader declares it; otherwise nothing.
void SetColor(Engine::Material& material, std::string_view shaderProp, Engine::Color color);
/// Sets a colour property of the material by id.
void SetColor(Engine::Material& material, int shaderProp, Engine::Color color);

/// Puts material (may be null) into slot materialIndex of the renderer's own material copies.
void ChangeMaterial(Engine::Renderer& renderer, Engine::Material* material, int materialIndex);

/// The first shape of exactly that name, or -1, through blendShapeIndex.
void GetBlendShapeIndex(const Engine::SkinnedMeshRenderer& skinnedMeshRenderer,
                        std::string_view blendShapeName, int& blendShapeIndex);
/// Clamps the weight to 0..100; a missing renderer or an index out of range does nothing.
void SetBlendShapeWeight(const Engine::Ref<Engine::SkinnedMeshRenderer>& skinnedMeshRenderer,
                         int blendShapeIndex, float blendShapeWeight);
/// Stores the weight unclamped; a missing renderer or an unknown name does nothing.
void SetBlendShapeWeight(const Engine::Ref<Engine::SkinnedMeshRenderer>& skinnedMeshRenderer,
                         std::string_view blendShapeName, float blendShapeWeight);
/// 0 for a missing renderer or an index out of range.
float GetBlendShapeWeight(const Engine::Ref<Engine::SkinnedMeshRenderer>& skinnedMeshRenderer,
                          int blendShapeIndex);
/// 0 for a missing renderer or an unknown name.
float GetBlendShapeWeight(const Engine::Ref<Engine::SkinnedMeshRenderer>& skinnedMeshRenderer,
                          std::string_view blendShapeName);

} // namespace Kelvane::RendererExtensions
