#pragma once
// A requisition report template for the tests: a title of named values and
// one line per material.

namespace reqtest {

inline constexpr const char* kRequisitionTemplate = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport Version="1" ReportOptions.Name="Trebovanje">
  <Datasets>
    <item DataSetName="FR_DBF"/>
  </Datasets>
  <Variables/>
  <TfrxDataPage Name="Data" Height="1000" Left="0" Top="0" Width="1000"/>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297" PaperSize="9" LeftMargin="10" RightMargin="10" TopMargin="10" BottomMargin="10">
    <TfrxReportTitle Name="ReportTitle1" Height="30" Left="0" Top="20" Width="718.11">
      <TfrxMemoView Name="Naslov" Left="0" Top="0" Width="700" Height="20" Font.Name="Arial" Font.Height="-13" Text="Br. [broj_fakture] [DOBN] [cNAZ1_]/[cNAZ2_]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="MasterData1" Height="20" Left="0" Top="80" Width="718.11" DataSet="FR_DBF" DataSetName="FR_DBF" RowCount="0">
      <TfrxMemoView Name="Red" Left="0" Top="0" Width="700" Height="18" Font.Name="Arial" Font.Height="-13" Text="[FR_DBF.&#34;SIFRA_&#34;] [FR_DBF.&#34;ROBS_&#34;] [FR_DBF.&#34;VRED_VPR_&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>
)";

}  // namespace reqtest
