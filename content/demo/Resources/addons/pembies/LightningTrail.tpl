{
  "components": [
    {"type": "LineRenderer", "fields": {"sharedMaterials": [{"asset": "gl-shader/PARTICLE/m_fx_lightning"}]}},
    {"type": "Zirk_LineBBParticle", "fields": {"mUVAnimType": 2, "mLoopType": 2, "mSegment": 8}}
  ]
}
