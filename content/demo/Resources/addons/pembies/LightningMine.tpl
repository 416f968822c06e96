{
  "components": [
    {"type": "LineRenderer", "fields": {"sharedMaterials": [{"asset": "gl-shader/PARTICLE/m_fx_minebeam"}]}},
    {"type": "Zirk_LineBBParticle", "fields": {"mUVAnimType": 1, "mLoopType": 2, "rollSpeed": [2, 0], "mSegment": 4}}
  ]
}
